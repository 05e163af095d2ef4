// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer_channel.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "descriptor.h"

namespace tessolo::help {

namespace {

constexpr std::string_view kMagic = "TESSOLO-HELP 1\n";
constexpr std::string_view kShown = "SHOWN";
constexpr std::string_view kMessage = "MESSAGE";
constexpr std::string_view kRefused = "REFUSED";

template <typename Number>
std::optional<Number> CanonicalDecimal(std::string_view digits) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  Number value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Takes "<key> <value>\n" off the front of text; gives the value.
std::optional<std::string_view> Field(std::string_view& text, std::string_view key) {
  if (text.substr(0, key.size()) != key || text.substr(key.size(), 1) != " ") return std::nullopt;
  text.remove_prefix(key.size() + 1);
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view value = text.substr(0, end);
  text.remove_prefix(end + 1);
  return value;
}

// The user's own folder: the user's, a folder (not a link), and no one
// else may enter, read or write it.
bool IsPrivateFolder(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & 077) == 0;
}

bool SameUser(int socket) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == ::geteuid();
}

bool SetTimeouts(int socket, int timeoutMs) {
  const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
         ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

std::optional<sockaddr_un> SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// The socket's path for a help file, nothing without a private folder.
std::optional<std::string> SocketPath(const std::string& file) {
  const auto folder = ChannelFolder();
  const auto name = ChannelName(file);
  if (!folder || !name) return std::nullopt;
  return *folder + '/' + *name;
}

}  // namespace

std::string EncodeRequest(const TContextRequest& request) {
  std::string message(kMagic);
  message += "context " + std::to_string(request.Context) + '\n';
  message += "owner " + std::to_string(request.Owner) + '\n';
  message += "file " + request.File;
  return message;
}

std::optional<TContextRequest> DecodeRequest(std::string_view message) {
  if (message.size() > kMaxRequestSize || message.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  message.remove_prefix(kMagic.size());
  const auto context = Field(message, "context");
  const auto owner = Field(message, "owner");
  if (!context || !owner || message.substr(0, 5) != "file ") return std::nullopt;
  message.remove_prefix(5);
  TContextRequest request;
  const auto contextNumber = CanonicalDecimal<std::uint32_t>(*context);
  const auto ownerNumber = CanonicalDecimal<std::uint64_t>(*owner);
  if (!contextNumber || !ownerNumber) return std::nullopt;
  if (message.empty() || message.front() != '/' || message.find('\0') != std::string_view::npos) return std::nullopt;
  request.Context = *contextNumber;
  request.Owner = *ownerNumber;
  request.File = std::string(message);
  return request;
}

std::optional<std::string> ChannelFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return std::nullopt;
  const std::string runtimeDir(runtime);
  if (!IsPrivateFolder(runtimeDir)) return std::nullopt;
  const std::string folder = runtimeDir + "/tessolo-help";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!IsPrivateFolder(folder)) return std::nullopt;
  return folder;
}

std::optional<std::string> ChannelName(const std::string& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  char name[64];
  std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  return name;
}

TAnswer SendRequest(const TContextRequest& request, int timeoutMs) {
  const std::string message = EncodeRequest(request);
  if (message.size() > kMaxRequestSize) return TAnswer::kNoViewer;
  const auto path = SocketPath(request.File);
  if (!path) return TAnswer::kNoViewer;
  const auto address = SocketAddress(*path);
  if (!address) return TAnswer::kNoViewer;
  const TDescriptor socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  if (socket.Get() < 0 || !SetTimeouts(socket.Get(), timeoutMs)) return TAnswer::kNoViewer;
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    // No socket, or one that nothing listens on any more: no viewer. A
    // full queue of connections means a viewer that does not answer.
    return errno == EAGAIN || errno == EINPROGRESS ? TAnswer::kRefused : TAnswer::kNoViewer;
  }
  if (!SameUser(socket.Get())) return TAnswer::kNoViewer;
  if (::send(socket.Get(), message.data(), message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(message.size())) {
    return TAnswer::kRefused;
  }
  char buffer[16];
  const ssize_t got = ::recv(socket.Get(), buffer, sizeof buffer, 0);
  const std::string_view answer(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  if (answer == kShown) return TAnswer::kShown;
  if (answer == kMessage) return TAnswer::kMessage;
  return TAnswer::kRefused;
}

TViewerChannel::TClaim TViewerChannel::Claim(const std::string& file, std::unique_ptr<TViewerChannel>& channel) {
  const auto path = SocketPath(file);
  if (!path) return TClaim::kUnavailable;
  const auto address = SocketAddress(*path);
  if (!address) return TClaim::kUnavailable;
  // The lock, held for the viewer's life, decides which viewer listens;
  // the socket a viewer that ended left behind is then replaced.
  const std::string lockPath = *path + ".lock";
  TDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.Get() < 0) return TClaim::kUnavailable;
  if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? TClaim::kHeldByAnother : TClaim::kUnavailable;
  }
  TDescriptor listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.Get() < 0) return TClaim::kUnavailable;
  ::unlink(path->c_str());
  if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(listener.Get(), 16) != 0) {
    return TClaim::kUnavailable;
  }
  channel.reset(new TViewerChannel(file, *path, lock.Release(), listener.Release()));
  return TClaim::kClaimed;
}

TViewerChannel::TViewerChannel(std::string file, std::string socketPath, int lock, int listener)
    : file_(std::move(file)), socketPath_(std::move(socketPath)), lock_(lock), listener_(listener) {}

TViewerChannel::~TViewerChannel() {
  // The socket goes before the lock is let go, so that it never names the
  // next viewer's socket.
  ::unlink(socketPath_.c_str());
  ::close(listener_);
  ::close(lock_);
}

bool TViewerChannel::Accept(int timeoutMs, const TShow& show) {
  const TDescriptor peer(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
  if (peer.Get() < 0) return false;
  // Someone else gets no answer at all.
  if (!SameUser(peer.Get())) return true;
  pollfd ready{peer.Get(), POLLIN, 0};
  if (::poll(&ready, 1, timeoutMs) != 1 || !SetTimeouts(peer.Get(), timeoutMs)) return true;
  // One packet, read whole: MSG_TRUNC gives its real size, so that a
  // longer one is seen and refused.
  std::string message(kMaxRequestSize, '\0');
  const ssize_t size = ::recv(peer.Get(), message.data(), message.size(), MSG_TRUNC | MSG_DONTWAIT);
  std::optional<TContextRequest> request;
  if (size > 0 && static_cast<std::size_t>(size) <= kMaxRequestSize) {
    message.resize(static_cast<std::size_t>(size));
    request = DecodeRequest(message);
    // The same file, whatever path names it.
    if (request && ChannelName(request->File) != ChannelName(file_)) request.reset();
  }
  const std::string_view answer = !request ? kRefused : show(*request) ? kShown : kMessage;
  ::send(peer.Get(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  return true;
}

}  // namespace tessolo::help
