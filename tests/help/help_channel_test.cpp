// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The channel to a running viewer: the request's form and what it refuses,
// the private folder, the claim of a help file's channel, and the answers
// a viewer gives to what comes in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tessolo/help_command.h"
#include "viewer_channel.h"

namespace tessolo::help {
namespace {

namespace fs = std::filesystem;

// A runtime folder of the user's own, as $XDG_RUNTIME_DIR, and a help file.
class HelpChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/help-channel-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    runtime_ = root_ / "runtime";
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    if (previous) previous_ = previous;
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    file_ = (root_ / "Aide.hlp").string();
    other_ = (root_ / "Autre.hlp").string();
    std::ofstream(file_) << "<html/>";
    std::ofstream(other_) << "<html/>";
  }
  void TearDown() override {
    if (previous_) {
      ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    fs::remove_all(root_);
  }

  // Claims the channel of file_ and serves connections on another thread
  // until stopped, answering "shown" for odd contexts; gives the requests
  // that reached show.
  struct Server {
    std::unique_ptr<TViewerChannel> channel;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::vector<TContextRequest> shown;
    std::mutex mutex;

    void Start() {
      thread = std::thread([this] {
        while (!stop) {
          channel->Accept(1000, [this](const TContextRequest& request) {
            std::lock_guard lock(mutex);
            shown.push_back(request);
            return request.Context % 2 == 1;
          });
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      });
    }
    ~Server() {
      stop = true;
      if (thread.joinable()) thread.join();
    }
    std::vector<TContextRequest> Shown() {
      std::lock_guard lock(mutex);
      return shown;
    }
  };

  std::string SocketPath() const { return runtime_.string() + "/tessolo-help/" + *ChannelName(file_); }

  // Connects to the viewer's socket and sends raw bytes; gives its answer.
  std::string SendRaw(const std::string& bytes) const {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketPath();
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      const timeval limit{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      char buffer[64];
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got > 0) answer.assign(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
  }

  fs::path root_;
  fs::path runtime_;
  std::string file_;
  std::string other_;
  std::optional<std::string> previous_;
};

TEST(HelpChannelRequest, EncodedAndDecoded) {
  const TContextRequest request{"/usr/share/tessolo/Tessolo.hlp", 4294967295u, 18446744073709551615ull};
  const std::string message = EncodeRequest(request);
  EXPECT_EQ(message,
            "TESSOLO-HELP 1\ncontext 4294967295\nowner 18446744073709551615\nfile /usr/share/tessolo/Tessolo.hlp");
  EXPECT_EQ(DecodeRequest(message), request);
  // A path with blanks and line breaks is a path all the same.
  const TContextRequest odd{"/a b/\nc", 0, 0};
  EXPECT_EQ(DecodeRequest(EncodeRequest(odd)), odd);
}

TEST(HelpChannelRequest, AnythingElseRefused) {
  const std::string head = "TESSOLO-HELP 1\n";
  const std::string refused[] = {
      "",
      "TESSOLO-HELP 2\ncontext 1\nowner 0\nfile /a",
      "tessolo-help 1\ncontext 1\nowner 0\nfile /a",
      head + "context 1\nowner 0\n",
      head + "context 1\nowner 0\nfile ",
      head + "context 1\nowner 0\nfile a/relative",
      head + "context 1\nfile /a",
      head + "owner 0\ncontext 1\nfile /a",
      head + "context 01\nowner 0\nfile /a",
      head + "context +1\nowner 0\nfile /a",
      head + "context -1\nowner 0\nfile /a",
      head + "context  1\nowner 0\nfile /a",
      head + "context 4294967296\nowner 0\nfile /a",
      head + "context 1\nowner 18446744073709551616\nfile /a",
      head + "context 1\nowner 0\ncommand 2\nfile /a",
      head + "context 1\nowner 0\nfile /a" + std::string(1, '\0') + "b",
      head + "context 1\nowner 0\nfile /" + std::string(kMaxRequestSize, 'a'),
  };
  for (const std::string& message : refused) {
    EXPECT_FALSE(DecodeRequest(message)) << message;
  }
}

TEST_F(HelpChannelTest, PrivateFolder) {
  const auto folder = ChannelFolder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, runtime_.string() + "/tessolo-help");
  struct stat status {};
  ASSERT_EQ(::lstat(folder->c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(HelpChannelTest, NoFolderThatIsNotTheUsersAlone) {
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_FALSE(ChannelFolder());
  ::setenv("XDG_RUNTIME_DIR", "relative/runtime", 1);
  EXPECT_FALSE(ChannelFolder());
  ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);

  // The runtime folder others may enter.
  fs::permissions(runtime_, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
  EXPECT_FALSE(ChannelFolder());
  fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);

  // The folder in it made by someone else's hand: too open, or a link.
  const fs::path folder = runtime_ / "tessolo-help";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                  fs::perm_options::replace);
  EXPECT_FALSE(ChannelFolder());
  fs::remove(folder);
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directory(elsewhere);
  fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory_symlink(elsewhere, folder);
  EXPECT_FALSE(ChannelFolder());
  std::unique_ptr<TViewerChannel> channel;
  EXPECT_EQ(TViewerChannel::Claim(file_, channel), TViewerChannel::TClaim::kUnavailable);
  EXPECT_EQ(SendRequest({file_, 1, 0}, 1000), TAnswer::kNoViewer);
}

TEST_F(HelpChannelTest, OneViewerClaimsAFile) {
  std::unique_ptr<TViewerChannel> first, second, third;
  ASSERT_EQ(TViewerChannel::Claim(file_, first), TViewerChannel::TClaim::kClaimed);
  EXPECT_EQ(TViewerChannel::Claim(file_, second), TViewerChannel::TClaim::kHeldByAnother);
  EXPECT_FALSE(second);
  // Another file has a channel of its own.
  EXPECT_EQ(TViewerChannel::Claim(other_, third), TViewerChannel::TClaim::kClaimed);
  // Once the first viewer ends, the next one claims the file.
  first.reset();
  EXPECT_EQ(SendRequest({file_, 1, 0}, 1000), TAnswer::kNoViewer);
  EXPECT_EQ(TViewerChannel::Claim(file_, second), TViewerChannel::TClaim::kClaimed);
}

TEST_F(HelpChannelTest, NoViewerNoAnswer) {
  EXPECT_EQ(SendRequest({file_, 1, 0}, 1000), TAnswer::kNoViewer);
  EXPECT_FALSE(AskRunningViewer("/proc/self/exe", file_, 1));
  // A socket that a viewer which was killed left behind.
  std::unique_ptr<TViewerChannel> channel;
  ASSERT_EQ(TViewerChannel::Claim(file_, channel), TViewerChannel::TClaim::kClaimed);
  const int stale = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  ::close(::dup2(stale, channel->Descriptor()));  // the listener closed under it
  ::close(stale);
  EXPECT_EQ(SendRequest({file_, 1, 0}, 1000), TAnswer::kNoViewer);
}

TEST_F(HelpChannelTest, RequestsForItsFileTaken) {
  Server server;
  ASSERT_EQ(TViewerChannel::Claim(file_, server.channel), TViewerChannel::TClaim::kClaimed);
  server.Start();
  EXPECT_EQ(SendRequest({file_, 1, 42}, 5000), TAnswer::kShown);
  EXPECT_EQ(SendRequest({file_, 2, 0}, 5000), TAnswer::kMessage);
  // The same file by another path.
  const std::string link = (root_ / "lien.hlp").string();
  fs::create_symlink(file_, link);
  EXPECT_EQ(SendRequest({link, 3, 0}, 5000), TAnswer::kShown);
  // The client, as the window calls it: the viewer's path and the file.
  EXPECT_TRUE(AskRunningViewer("/proc/self/exe", file_, 5));
  const auto shown = server.Shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], (TContextRequest{file_, 1, 42}));
  EXPECT_EQ(shown[1].Context, 2u);
  EXPECT_EQ(shown[3].Context, 5u);
}

TEST_F(HelpChannelTest, EverythingElseRefused) {
  Server server;
  ASSERT_EQ(TViewerChannel::Claim(file_, server.channel), TViewerChannel::TClaim::kClaimed);
  server.Start();
  EXPECT_EQ(SendRaw("TESSOLO-HELP 1\ncontext 1\nowner 0\nfile " + file_), "SHOWN");
  // Another file's request, sent to this viewer's socket.
  EXPECT_EQ(SendRaw("TESSOLO-HELP 1\ncontext 1\nowner 0\nfile " + other_), "REFUSED");
  EXPECT_EQ(SendRaw("TESSOLO-HELP 1\ncontext 1\nowner 0\nfile /nonexistent"), "REFUSED");
  EXPECT_EQ(SendRaw("quit\n"), "REFUSED");
  EXPECT_EQ(SendRaw(std::string(1, '\0')), "REFUSED");
  // Longer than a request may be: refused whole, not read in part.
  const std::string request = "TESSOLO-HELP 1\ncontext 1\nowner 0\nfile " + file_;
  EXPECT_EQ(SendRaw(request + std::string(kMaxRequestSize, '/')), "REFUSED");
  EXPECT_EQ(SendRaw(std::string(1 << 16, 'x')), "REFUSED");
  EXPECT_EQ(server.Shown().size(), 1u);
  // A client that connects and says nothing holds the viewer for a moment
  // only: the next request is answered.
  const int silent = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  SocketPath().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(SendRequest({file_, 1, 0}, 5000), TAnswer::kShown);
  ::close(silent);
}

// Someone else who reaches the socket gets no answer and shows nothing.
TEST_F(HelpChannelTest, OtherUserRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "Running as another user takes root";
  Server server;
  ASSERT_EQ(TViewerChannel::Claim(file_, server.channel), TViewerChannel::TClaim::kClaimed);
  server.Start();
  // Open the way for the test only: the folders are the user's alone.
  for (const fs::path& folder : {root_, runtime_, runtime_ / "tessolo-help"}) {
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
  }
  ::chmod(SocketPath().c_str(), 0777);
  const std::string bytes = "TESSOLO-HELP 1\ncontext 1\nowner 0\nfile " + file_;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const std::string answer = SendRaw(bytes);
    ::_exit(answer.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(server.Shown().empty());
}

}  // namespace
}  // namespace tessolo::help
