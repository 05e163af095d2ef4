// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The channel through which Tessolo's processes of one user reach the
// viewer that already shows a help file, so that each help file has one
// viewer: a Unix socket (sequenced packets, one request a connection) in
// the folder $XDG_RUNTIME_DIR/tessolo-help, which only the user can
// enter, named after the help file's identity (its device and inode).
// Both ends check that the other runs as the same user; the viewer takes
// nothing but one small context request for its own file. Standard C++
// and POSIX, for the window as well as the viewer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessolo::help {

// Shows a context of the viewer's help file, named by its resolved path.
struct TContextRequest {
  std::string File;
  std::uint32_t Context = 0;
  std::uint64_t Owner = 0;  // the asking window's native id, 0 for none

  bool operator==(const TContextRequest&) const = default;
};

// The longest request: a path of PATH_MAX bytes and its fields.
inline constexpr std::size_t kMaxRequestSize = 4096 + 96;

//     TESSOLO-HELP 1
//     context <decimal>
//     owner <decimal>
//     file <path, to the end>
std::string EncodeRequest(const TContextRequest& request);
// Nothing for anything but a request in that form, numbers without sign,
// blank or leading zero, a path that is absolute and holds no NUL.
std::optional<TContextRequest> DecodeRequest(std::string_view message);

// The channels' folder, made with mode 0700 when it is not there yet;
// nothing when $XDG_RUNTIME_DIR is not set, is not the user's alone, or
// the folder in it is anything but the user's own folder of mode 0700.
std::optional<std::string> ChannelFolder();

// The channel's name for a help file (its device and inode), nothing when
// the file cannot be reached.
std::optional<std::string> ChannelName(const std::string& file);

enum class TAnswer {
  kShown,     // the viewer of that file shows the context's topic
  kMessage,   // it took the request, and shows its message instead
  kRefused,   // a viewer answered otherwise or not in time
  kNoViewer,  // none runs, or there is no private channel
};

// Hands a request to the viewer of request.File, waiting at most
// timeoutMs for its answer.
TAnswer SendRequest(const TContextRequest& request, int timeoutMs);

// The viewer's end of the channel of its help file.
class TViewerChannel {
 public:
  enum class TClaim { kClaimed, kHeldByAnother, kUnavailable };

  // Claims the channel of a help file (its resolved path): the first viewer
  // holds a lock on it for as long as it runs, and listens on its socket.
  static TClaim Claim(const std::string& file, std::unique_ptr<TViewerChannel>& channel);

  ~TViewerChannel();
  TViewerChannel(const TViewerChannel&) = delete;
  TViewerChannel& operator=(const TViewerChannel&) = delete;

  // The listening socket, to watch for connections.
  int Descriptor() const noexcept { return listener_; }

  // Takes one waiting connection; gives false when none waits (it never
  // waits for one). A request that comes from the same user and asks for
  // a context of this channel's file goes to show, whose answer (whether
  // the topic is shown) goes back; anything else is refused. Waits at most
  // timeoutMs for the request once connected.
  using TShow = std::function<bool(const TContextRequest&)>;
  bool Accept(int timeoutMs, const TShow& show);

 private:
  TViewerChannel(std::string file, std::string socketPath, int lock, int listener);

  std::string file_;
  std::string socketPath_;
  int lock_;
  int listener_;
};

}  // namespace tessolo::help
