/*
 * Keeps scheduled notifications in a JSON file and, where a session bus is reachable, hands the
 * due ones to the desktop. Recorder owns the list: its constructor loads it, and each change to it
 * ends in Store, which rewrites the whole file. DesktopService works on the same list: Pump
 * handles bus traffic, then turns due entries into asynchronous Notify calls and takes them off.
 * Replies reach Bus::OnReply during a later sd_bus_process, which records the server's identifiers
 * that CancelAll needs for withdrawing. A null Bus::bus means recording only.
 */
#include "Engine/Services/Notifications.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Json.h"
#include "Engine/Storage/PrivateFile.h"

namespace Engine::Notifications {

// ---- the pending list ------------------------------------------------------------------------

std::string Recorder::ToText(const std::vector<Request>& pending) {
  // The member names written here must match the ones FromText reads, or stored entries would be
  // dropped or lose text on the next start.
  Json::Value list = Json::Value::array();
  for (const Request& r : pending) {
    Json::Value e = Json::Value::object();
    e["id"] = r.id;
    e["channel"] = r.channel;
    e["title"] = r.title;
    e["text"] = r.text;
    e["time"] = r.time;
    e["smallIcon"] = r.smallIcon;
    e["largeIcon"] = r.largeIcon;
    e["intent"] = r.intent;
    list.push_back(std::move(e));
  }
  Json::Value doc = Json::Value::object();
  doc["pending"] = std::move(list);
  return Json::Dump(doc, 2) + '\n';
}

namespace {

// Takes only JSON integers within lo..hi, so 5.0, "5" and a missing member fail. out may already
// be changed when the range test fails, so the result must be checked before out is used.
bool ReadInt(const Json::Value& e, const char* key, int64_t lo, int64_t hi, int64_t& out) {
  auto it = e.find(key);
  if (it == e.end() || !it->is_number_integer()) return false;
  // A number held as unsigned is compared before the cast: 18446744073709551615 would otherwise
  // turn into -1 and pass as an id.
  if (it->is_number_unsigned()) {
    const auto u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int64_t>(u);
  } else {
    out = it->get<int64_t>();
  }
  return out >= lo && out <= hi;
}

// A text member; absent is empty when not required.
bool ReadText(const Json::Value& e, const char* key, bool required, std::string& out) {
  auto it = e.find(key);
  if (it == e.end()) return !required;
  // A wrong type fails even for an optional member: a numeric channel damages the entry, a missing
  // one just stays empty.
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

// A wrong document returns false and leaves out as it was, while a bad entry costs only itself. A
// true result can therefore come with errors, which the constructor takes as the sign to rewrite
// the file.
bool Recorder::FromText(const std::string& text, std::vector<Request>& out, std::vector<std::string>& errors) {
  Json::Value doc;
  std::string why;
  if (!Json::Parse(text, doc, &why)) {
    errors.push_back(why);
    return false;
  }
  if (!doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array()) {
    errors.push_back("no \"pending\" list");
    return false;
  }
  out.clear();
  size_t index = 0;
  for (const Json::Value& e : doc["pending"]) {
    Request r;
    int64_t id = 0;
    // The object test comes first because the readers search e for members. The id is read into 64
    // bits so that 2147483648 is refused by the range instead of wrapping to a negative id.
    const bool ok = e.is_object() &&
                    ReadInt(e, "id", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), id) &&
                    ReadInt(e, "time", 0, std::numeric_limits<int64_t>::max(), r.time) &&
                    ReadText(e, "title", true, r.title) && ReadText(e, "text", true, r.text) &&
                    ReadText(e, "channel", false, r.channel) && ReadText(e, "smallIcon", false, r.smallIcon) &&
                    ReadText(e, "largeIcon", false, r.largeIcon) && ReadText(e, "intent", false, r.intent);
    if (!ok) {
      errors.push_back(fmt::format("entry {} is damaged (id, time, title and text are needed)", index));
    } else {
      r.id = static_cast<int32_t>(id);
      out.push_back(std::move(r));
    }
    // Damaged entries count too, so the number in the message is the position in the file, from 0.
    ++index;
  }
  return true;
}

Recorder::Recorder(std::filesystem::path dataDir) : file_(std::move(dataDir) / kPendingFile) {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::string why;
  if (!PrivateFile::Tighten(file_, why)) Log::Errorf("notifications: {}", why);
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  if (!in || !FromText(text.str(), pending_, errors)) {
    Log::Errorf("notifications: the pending list {} cannot be read ({}); it is started anew", file_.string(),
                errors.empty() ? std::string("unreadable") : errors.front());
    // The empty list is stored at once so that the next start finds a readable file.
    pending_.clear();
    Store();
    return;
  }
  for (const std::string& e : errors) Log::Errorf("notifications: the pending list {}: {}; left out", file_.string(), e);
  if (!errors.empty()) Store();
}

// A failed write is logged and not returned: pending_ stays valid for this run, and the next
// change tries again with the full list.
void Recorder::Store() {
  std::string why;
  if (!PrivateFile::WriteAtomically(file_, ToText(pending_), why))
    Log::Errorf("notifications: cannot write the pending list: {}", why);
}

// Channels live in memory only and are not part of the file, so each run has to register them
// again.
void Recorder::RegisterChannel(const Channel& channel) {
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const Channel& c) { return c.id == channel.id; });
  if (it != channels_.end()) *it = channel;
  else channels_.push_back(channel);
  Log::Infof("notifications: channel \"{}\" ({}, importance {}) registered", channel.id, channel.name, channel.importance);
}

void Recorder::Send(const Request& request) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Request& r) { return r.id == request.id; });
  // Replacing in place keeps the position: sending 1, 2 and 1 again leaves the order 1, 2.
  if (it != pending_.end()) *it = request;
  else pending_.push_back(request);
  Store();
}

void Recorder::CancelAll() {
  if (!pending_.empty()) Log::Infof("notifications: {} pending cancelled", pending_.size());
  pending_.clear();
  Store();
}

void Recorder::Remove(int32_t id) {
  std::erase_if(pending_, [id](const Request& r) { return r.id == id; });
  Store();
}

bool Recorder::PermissionGranted(const std::string& permission) {
  Log::Infof("notifications: permission {} asked: granted (no runtime permission here)", permission);
  return true;
}

void Recorder::RequestPermission(const std::string& permission) {
  Log::Infof("notifications: permission {} requested: nothing to ask here", permission);
}

// ---- the desktop: the freedesktop notification service on the session bus ---------------------

namespace {
constexpr const char* kDest = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kIface = "org.freedesktop.Notifications";
}  // namespace

struct DesktopService::Bus {
  // One call on its way. sd-bus holds a raw pointer to it as userdata, so it sits on the heap,
  // where its address survives growth of the calls vector. A null bus marks it as answered.
  struct Call {
    Bus* bus = nullptr;
    sd_bus_slot* slot = nullptr;
    int32_t id = 0;
    bool notify = true;  // Notify (else CloseNotification)
  };
  sd_bus* bus = nullptr;
  std::string appName;
  std::vector<std::unique_ptr<Call>> calls;
  std::vector<std::pair<int32_t, uint32_t>> shown;
  bool toldNoService = false;

  ~Bus() {
    // Slots go before the connection: releasing one cancels its callback, so the closing flush
    // cannot reach a deleted Call.
    for (auto& c : calls) sd_bus_slot_unref(c->slot);
    calls.clear();
    if (bus) sd_bus_flush_close_unref(bus);
  }

  // Ends desktop use for the rest of the run, as nothing opens the bus again. r is a negative
  // errno, hence the -r for the message.
  void Lost(int r) {
    Log::Infof("notifications: the session bus went away ({}); reminders are recorded only",
               std::error_code(-r, std::generic_category()).message());
    for (auto& c : calls) sd_bus_slot_unref(c->slot);
    calls.clear();
    sd_bus_flush_close_unref(bus);
    bus = nullptr;
  }

  static int OnReply(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* call = static_cast<Call*>(userdata);
    Bus* self = call->bus;
    if (sd_bus_message_is_method_error(m, nullptr)) {
      const sd_bus_error* e = sd_bus_message_get_error(m);
      const std::string name = e && e->name ? e->name : "unknown";
      if (name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
        if (!self->toldNoService)
          Log::Info("notifications: no notification service on the session bus; reminders are recorded only");
        self->toldNoService = true;
      } else {
        Log::Errorf("notifications: the desktop refused {} of reminder {}: {} {}", call->notify ? "showing" : "withdrawing",
                    call->id, name, e && e->message ? e->message : "");
      }
    } else if (call->notify) {
      uint32_t serverId = 0;
      if (sd_bus_message_read(m, "u", &serverId) >= 0) {
        // The old pair goes first, so each of our identifiers has at most one server identifier,
        // even when a replacement returns a new one.
        std::erase_if(self->shown, [&](const auto& s) { return s.first == call->id; });
        self->shown.emplace_back(call->id, serverId);
        Log::Infof("notifications: reminder {} shown on the desktop", call->id);
      } else {
        Log::Errorf("notifications: the desktop's answer to reminder {} has no identifier", call->id);
      }
    }
    // The call is over: its slot goes after the processing (not from inside its own callback).
    call->bus = nullptr;
    return 0;
  }

  // sd-bus takes its own reference to m, so the callers still release theirs. The Call is kept
  // only on success; otherwise it is destroyed here and no callback comes.
  bool Queue(sd_bus_message* m, int32_t id, bool notify) {
    auto call = std::make_unique<Call>();
    call->bus = this;
    call->id = id;
    call->notify = notify;
    const int r = sd_bus_call_async(bus, &call->slot, m, &Bus::OnReply, call.get(), 0);
    if (r < 0) {
      Log::Errorf("notifications: cannot send to the desktop: {}", std::error_code(-r, std::generic_category()).message());
      return false;
    }
    calls.push_back(std::move(call));
    return true;
  }

  void Notify(const Request& req) {
    sd_bus_message* m = nullptr;
    // 0 asks for a new notification. If reminder 7 is shown under server number 42, 42 is sent and
    // that one is updated.
    uint32_t replaces = 0;
    for (const auto& s : shown)
      if (s.first == req.id) replaces = s.second;
    // Once a step fails, r stays negative and the later ones are skipped, so a single test at the
    // end covers them. The arguments must follow the order of the notification standard.
    int r = sd_bus_message_new_method_call(bus, &m, kDest, kPath, kIface, "Notify");
    if (r >= 0) r = sd_bus_message_append(m, "susss", appName.c_str(), replaces, req.smallIcon.c_str(), req.title.c_str(),
                                          req.text.c_str());
    // An empty list of actions; the 0 is the element count.
    if (r >= 0) r = sd_bus_message_append(m, "as", 0);
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
    // The standard wants urgency as a byte, and 1 is normal.
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", "urgency", "y", static_cast<uint8_t>(1));
    if (r >= 0 && !req.intent.empty()) r = sd_bus_message_append(m, "{sv}", "x-headroom-intent", "s", req.intent.c_str());
    if (r >= 0 && !req.largeIcon.empty()) r = sd_bus_message_append(m, "{sv}", "x-headroom-large-icon", "s", req.largeIcon.c_str());
    if (r >= 0) r = sd_bus_message_close_container(m);
    // -1 leaves the display time to the server.
    if (r >= 0) r = sd_bus_message_append(m, "i", static_cast<int32_t>(-1));
    if (r < 0) Log::Errorf("notifications: cannot form reminder {}: {}", req.id, std::error_code(-r, std::generic_category()).message());
    else Queue(m, req.id, true);
    sd_bus_message_unref(m);
  }

  void Close(int32_t id, uint32_t serverId) {
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_method_call(bus, &m, kDest, kPath, kIface, "CloseNotification");
    if (r >= 0) r = sd_bus_message_append(m, "u", serverId);
    // With notify false, a successful reply does not put the identifier back into shown.
    if (r >= 0) Queue(m, id, false);
    sd_bus_message_unref(m);
  }

  void Process() {
    for (;;) {
      // Each call does one step and returns a positive number while there may be more, so the loop
      // runs until 0.
      const int r = sd_bus_process(bus, nullptr);
      if (r < 0) {
        Lost(r);
        return;
      }
      if (r == 0) break;
    }
    std::erase_if(calls, [](const std::unique_ptr<Call>& c) {
      if (c->bus) return false;
      sd_bus_slot_unref(c->slot);
      return true;
    });
  }
};

DesktopService::DesktopService(std::filesystem::path dataDir, std::string appName, std::string busAddress)
    : Recorder(std::move(dataDir)), bus_(std::make_unique<Bus>()) {
  bus_->appName = std::move(appName);
  sd_bus* bus = nullptr;
  int r = 0;
  if (busAddress.empty()) {
    r = sd_bus_open_user(&bus);
  } else {
    r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, busAddress.c_str());
    // Makes the start register with the bus as a client; without it the connection would be
    // treated as peer to peer.
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
  }
  if (r < 0) {
    if (bus) sd_bus_unref(bus);
    Log::Infof("notifications: no session bus ({}); reminders are recorded only",
               std::error_code(-r, std::generic_category()).message());
    return;
  }
  bus_->bus = bus;
}

// Defined here because unique_ptr needs the complete Bus type to delete it.
DesktopService::~DesktopService() = default;

bool DesktopService::Connected() const { return bus_->bus != nullptr; }

std::vector<std::pair<int32_t, uint32_t>> DesktopService::Shown() const { return bus_->shown; }

int DesktopService::Waiting() const {
  return static_cast<int>(std::count_if(bus_->calls.begin(), bus_->calls.end(), [](const auto& c) { return c->bus; }));
}

void DesktopService::CancelAll() {
  if (bus_->bus)
    for (const auto& [id, serverId] : bus_->shown) bus_->Close(id, serverId);
  bus_->shown.clear();
  Recorder::CancelAll();
}

void DesktopService::Pump() {
  if (!bus_->bus) return;
  bus_->Process();
  // Process may have lost the bus; due entries then stay on the list.
  if (!bus_->bus) return;
  const int64_t now = Clock::UnixSeconds();
  std::vector<Request> due;
  // Copied out because Remove changes pending_ during the next loop. A time equal to now is due,
  // and so are entries whose time passed while the program was closed.
  for (const Request& r : pending_)
    if (r.time <= now) due.push_back(r);
  for (const Request& r : due) {
    bus_->Notify(r);
    // Taken off without waiting for the reply, so the next pump does not send it twice. Each
    // removal rewrites the file.
    Remove(r.id);
  }
  if (!due.empty()) bus_->Process();
}

}  // namespace Engine::Notifications
