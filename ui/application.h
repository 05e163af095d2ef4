// The application object: title, help file, the main form and the message
// loop, and the failure handler that every entry point from Qt goes
// through.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

class QApplication;

namespace tessolo {

// The help viewer command that shows the topic of a context number.
inline constexpr int HELP_CONTEXT = 1;

class TApplication : public QObject {
 public:
  // Starts a program detached from this one; gives whether it started.
  using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

  explicit TApplication(QApplication& application);
  ~TApplication() override;

  // Runs the registered start-up hook; none is registered.
  void Initialize() {}

  // The program's title: the caption of its failure reports.
  QString Title;
  // The help file handed to the help viewer, a bare file name.
  QString HelpFile;

  // Creates the main form, invisible; the application owns it.
  template <typename Form, typename... Arguments>
  void CreateForm(Form*& reference, Arguments&&... arguments) {
    auto form = std::make_unique<Form>(std::forward<Arguments>(arguments)...);
    reference = form.get();
    mainForm_ = std::move(form);
  }
  QWidget* MainForm() const noexcept { return mainForm_.get(); }

  // Shows the main form and runs the message loop until Terminate; gives
  // the exit code.
  int Run();
  // Posts the quit message: the loop ends once the current message is done.
  void Terminate();

  // Asks the help viewer for a context of HelpFile; gives whether the
  // viewer started. The viewer reports a missing file or topic itself.
  bool HelpContext(int context);
  // Where the help viewer is started; tests put their own in place.
  Launcher StartDetached;

  // Reports the failure in flight (see ReportFailure).
  void HandleException(std::exception_ptr failure) noexcept;

  // Runs code that Qt calls into; a failure escaping it is reported and
  // goes no further. Gives whether the code ran to its end.
  template <typename Code>
  bool Guarded(Code&& code) noexcept {
    try {
      std::forward<Code>(code)();
      return true;
    } catch (...) {
      HandleException(std::current_exception());
      return false;
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString HelpViewerPath() const;

  QApplication& application_;
  std::unique_ptr<QWidget> mainForm_;
};

// The one application object, set while it exists.
extern TApplication* Application;

}  // namespace tessolo
