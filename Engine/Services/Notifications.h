#pragma once
// Engine::Notifications — the device's local-notification service: channels, notifications
// scheduled for a fire time with an identifier, cancelling them all, the runtime permission.
//
// Recorder keeps the pending notifications as a list in the data folder (notifications.json,
// private like the folder's other files), rewritten atomically on every change, so what is
// scheduled when the game leaves is still there on the next start:
//   {"pending":[{"id":2001,"channel":"default_channel","title":"Headroom","text":"...",
//                "time":1767380400,"smallIcon":"iconsmall_0","largeIcon":"iconlarge_2",
//                "intent":"offline_reward"}, ...]}
// (`time` in whole seconds since 1970-01-01 UTC). A list that cannot be read is reported with an
// error line and started anew; a damaged entry is dropped with an error line, the others kept.
// Headless and screenshot runs use the Recorder alone: they record, nothing is shown.
//
// DesktopService adds the desktop's own notification service (the freedesktop notification
// service on the session D-Bus, through sd-bus): while the game runs, its timer (Pump, called
// every turn of the program's loop, paused or not) shows each pending notification whose time has
// come and takes it off the list; CancelAll also withdraws the ones it showed. The bus calls never
// wait: replies are handled by later pumps. Without a session bus, or without a notification
// service on it, it only records (one line says so).
//
// Meant for the frame thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Notifications {

struct Channel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // the phone's scale: 3 is the default importance
};

struct Request {
  int32_t id = 0;
  std::string channel;
  std::string title;
  std::string text;
  int64_t time = 0;  // fire time, whole seconds since 1970-01-01 UTC
  std::string smallIcon;
  std::string largeIcon;
  std::string intent;
};

/// The file name of the pending list in the data folder.
inline constexpr const char* kPendingFile = "notifications.json";

class Service {
 public:
  virtual ~Service() = default;
  /// Registers (or updates) a channel. Logs it.
  virtual void RegisterChannel(const Channel& channel) = 0;
  /// Schedules `request`; a pending one with the same identifier is replaced.
  virtual void Send(const Request& request) = 0;
  /// Cancels every pending notification (and withdraws those shown in this run).
  virtual void CancelAll() = 0;
  /// Whether the runtime permission is granted; logs the question.
  virtual bool PermissionGranted(const std::string& permission) = 0;
  /// Asks for the runtime permission; logs the request.
  virtual void RequestPermission(const std::string& permission) = 0;
  /// The phone's SDK level; 0 where there is none (the desktop).
  virtual int SdkLevel() const = 0;
  /// The timer: shows what has come due (only where notifications are shown).
  virtual void Pump() {}
  /// The pending notifications in the order they were scheduled.
  virtual const std::vector<Request>& Pending() const = 0;
};

class Recorder : public Service {
 public:
  /// Reads the pending list in `dataDir` (the folder must exist); a damaged one is rebuilt.
  explicit Recorder(std::filesystem::path dataDir);
  void RegisterChannel(const Channel& channel) override;
  void Send(const Request& request) override;
  void CancelAll() override;
  bool PermissionGranted(const std::string& permission) override;
  void RequestPermission(const std::string& permission) override;
  int SdkLevel() const override { return 0; }
  const std::vector<Request>& Pending() const override { return pending_; }
  /// The registered channels, in order.
  const std::vector<Channel>& Channels() const { return channels_; }
  std::filesystem::path File() const { return file_; }

  /// The list's text and its reading (no logging; errors in `errors`, one per problem).
  static std::string ToText(const std::vector<Request>& pending);
  /// False when the text is not a list at all; damaged entries are left out with a line each.
  static bool FromText(const std::string& text, std::vector<Request>& out, std::vector<std::string>& errors);

 protected:
  /// Writes the list (an error line when it cannot).
  void Store();
  /// Takes a shown notification off the list.
  void Remove(int32_t id);
  std::vector<Request> pending_;

 private:
  std::filesystem::path file_;
  std::vector<Channel> channels_;
};

class DesktopService : public Recorder {
 public:
  /// `busAddress`: the D-Bus address to use; empty: the user's session bus.
  DesktopService(std::filesystem::path dataDir, std::string appName, std::string busAddress = {});
  ~DesktopService() override;
  void CancelAll() override;
  void Pump() override;
  /// Connected to a bus (notifications can be shown).
  bool Connected() const;
  /// Notifications shown in this run and not withdrawn: our identifier and the desktop's.
  std::vector<std::pair<int32_t, uint32_t>> Shown() const;
  /// Calls sent and not yet answered.
  int Waiting() const;

 private:
  struct Bus;
  std::unique_ptr<Bus> bus_;
};

}  // namespace Engine::Notifications
