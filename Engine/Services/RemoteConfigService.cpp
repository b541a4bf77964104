/*
 * Fetches a JSON object of settings and serves its members as text with typed conversions. Values
 * pass through stages in State: a successful Fetch fills fetched, Activate moves that to active,
 * and GetValue looks in active before defaults, so fetched values have no effect until Activate is
 * called. The download runs in RunFetchJob on a background thread, which works on copies and hands
 * back a closure that updates State. Two files carry values across runs: a cache of the last fetch
 * that can spare the network, and the active values that the constructor loads.
 */
#include "Engine/Services/RemoteConfigService.h"
#include "Engine/Core/Text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Storage/Json.h"
#include "Engine/Storage/PrivateFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace Engine::RemoteConfig {
namespace {

using ValueMap = std::map<std::string, std::string>;

constexpr const char* kFetchedFile = "remote_config_fetched.json";
constexpr const char* kActiveFile = "remote_config_active.json";
// Largest answer we accept; a configuration is a few kilobytes, anything this big is a wrong URL.
constexpr size_t kMaxBodyBytes = 8u << 20;
constexpr double kDefaultTimeout = 5.0;

// ---- text parsing -----------------------------------------------------------

using Engine::Text::Trim;

// Trims and drops one leading '+' that starts a number (std::from_chars does not take it).
std::string_view NumberText(std::string_view s) {
  // "+5" becomes "5" and "+.5" becomes ".5", while "+-5" keeps its plus and so fails to parse
  // later.
  s = Trim(s);
  if (s.size() > 1 && s[0] == '+' && (std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '.'))
    s.remove_prefix(1);
  return s;
}

// The whole text must be one finite number: "12abc", "inf", "nan" and "1e999" fail. On failure out
// keeps its value.
bool ParseFiniteDouble(std::string_view s, double& out) {
  s = NumberText(s);
  if (s.empty()) return false;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// ---- files --------------------------------------------------------------------

// Reads a whole file. Returns nullopt when it is absent (err empty) or unreadable (err set).
std::optional<std::string> ReadWholeFile(const fs::path& path, std::string& err) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    // err separates the two kinds of nullopt: callers stay silent when it is empty, since a first
    // run has no file, and report it otherwise.
    if (ec) err = ec.message();
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = "cannot open the file";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    err = "cannot read the file";
    return std::nullopt;
  }
  return ss.str();
}

// Writes through a temporary file and a rename, so a crash never leaves half a file behind; the
// data folder and the file are the player's alone.
bool WriteFileAtomically(const fs::path& path, const std::string& text, std::string& err) {
  // The folder is made first, since the write needs it; if that fails, err tells why and no write
  // is tried.
  return PrivateFile::EnsureFolder(path.parent_path(), err) && PrivateFile::WriteAtomically(path, text, err);
}

// Parses an answer or a stored file. Nesting is bounded before parsing: every later step (the
// writer, comparisons) recurses once per level. False with `why` set.
bool ParseBounded(const std::string& text, json& doc, std::string& why) {
  // The depth is counted on the raw text, so an over-deep document is refused before any tree is
  // built.
  if (Json::NestingDepth(text) > Json::kMaxNesting) {
    why = fmt::format("nested deeper than {} levels", Json::kMaxNesting);
    return false;
  }
  // With exceptions turned off, bad input gives a discarded value instead of a throw.
  doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    why = "not JSON";
    return false;
  }
  return true;
}

// Only for values of a document read through ParseBounded.
std::string DumpCompact(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Reads {"values": {key: text}} out of a stored file; false with `why` set when the shape is wrong.
bool ReadStoredValues(const json& doc, ValueMap& out, std::string& why) {
  if (!doc.is_object()) {
    why = "not a JSON object";
    return false;
  }
  auto it = doc.find("values");
  if (it == doc.end() || !it->is_object()) {
    why = "no \"values\" object";
    return false;
  }
  // Filled apart from out, so one value that is not text rejects the whole file and leaves out
  // untouched.
  ValueMap values;
  for (auto& [k, v] : it->items()) {
    if (!v.is_string()) {
      why = fmt::format("value of \"{}\" is not text", k);
      return false;
    }
    values[k] = v.get<std::string>();
  }
  out = std::move(values);
  return true;
}

// Returns the bare key-to-text object; callers put it under "values", where ReadStoredValues looks
// for it.
json StoredValuesDoc(const ValueMap& values) {
  json v = json::object();
  for (auto& [k, text] : values) v[k] = text;
  return v;
}

struct CachedFetch {
  std::string url;
  int64_t fetchTime = 0;
  ValueMap values;
};

// Reads the fetched cache; a damaged file adds an error and yields nullopt.
std::optional<CachedFetch> ReadFetchedCache(const fs::path& path, std::vector<std::string>& errors) {
  // An absent file yields nullopt without an error, because having no cache yet is normal.
  std::string err;
  auto text = ReadWholeFile(path, err);
  if (!text) {
    if (!err.empty()) errors.push_back(fmt::format("remote config: cannot read cache {}: {}", path.string(), err));
    return std::nullopt;
  }
  json doc;
  CachedFetch c;
  std::string why;
  // The chain stops at the first problem, and why doubles as the verdict: empty means every check
  // passed. The member reads at the end rely on that, since url and fetchTime have been
  // type-checked by then.
  if (!ParseBounded(*text, doc, why)) {
    // why is set
  } else if (!ReadStoredValues(doc, c.values, why)) {
    // why is set
  } else if (!doc.contains("url") || !doc["url"].is_string()) {
    why = "no \"url\" text";
  } else if (!doc.contains("fetchTime") || !doc["fetchTime"].is_number_integer()) {
    why = "no \"fetchTime\" integer";
  }
  if (!why.empty()) {
    errors.push_back(fmt::format("remote config: ignoring damaged cache {}: {}", path.string(), why));
    return std::nullopt;
  }
  c.url = doc["url"].get<std::string>();
  c.fetchTime = doc["fetchTime"].get<int64_t>();
  return c;
}

// ---- network ------------------------------------------------------------------

void InitCurlOnce() {
  // curl's global start-up must come before any transfer and was not always thread-safe, so the
  // Service constructor runs it before a worker can call Get.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  std::string text;
  bool tooLarge = false;
};

// Called by curl for each piece of the answer. The limit applies to the running total: with
// 8388600 bytes held, a piece of 8 still fits and one of 9 ends the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t n = size * count;
  if (body->text.size() + n > kMaxBodyBytes) {
    // Lets Get report the size limit instead of curl's general write error.
    body->tooLarge = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  body->text.append(data, n);
  return n;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct Download {
  bool ok = false;
  std::string body;
  std::string error;
};

// One GET of `url`: http, https or file only; redirects only to http or https.
Download Get(const std::string& url, double timeoutSeconds) {
  Download d;
  CURL* c = curl_easy_init();
  if (!c) {
    d.error = "cannot start a network transfer";
    return d;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  // Rounded to milliseconds and held between 1 ms and one hour. The lower bound matters because
  // curl reads 0 as no time limit: 0.0001 s rounds to 0 and becomes 1.
  long timeoutMs = static_cast<long>(std::clamp(std::llround(timeoutSeconds * 1000.0), 1LL, 3600000LL));
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  // Transfers run on worker threads, where curl must not use signals for time-outs.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  // Redirects get a narrower list than the first request, so a web server cannot send the transfer
  // on to a local file.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(c, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE));
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Headroom-RemoteConfig/1");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
  // curl keeps the addresses of body and errbuf, so both must stay in place until the handle is
  // cleaned up.
  Body body;
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);

  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // The most telling reason wins: the size limit, then curl's detailed text if it wrote one,
    // then the general text for the code.
    if (body.tooLarge)
      d.error = fmt::format("answer larger than {} bytes", kMaxBodyBytes);
    else if (errbuf[0] != '\0')
      d.error = fmt::format("{} ({})", curl_easy_strerror(rc), errbuf);
    else
      d.error = curl_easy_strerror(rc);
  } else {
    long status = 0;
    char* scheme = nullptr;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(c, CURLINFO_SCHEME, &scheme);
    // A file transfer has no HTTP status and reports 0, so the 2xx test applies to the web schemes
    // only. The scheme text belongs to the handle and must be read before cleanup.
    bool isFile = scheme && EqualsNoCase(scheme, "file");
    if (!isFile && (status < 200 || status > 299))
      d.error = fmt::format("HTTP status {}", status);
    else
      d.ok = true;
  }
  d.body = std::move(body.text);
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  return d;
}

// ---- the fetch job (worker thread: touches no shared state but the cache file) ----

struct FetchJob {
  // Everything the worker needs is copied in here, so it never reads State and can finish after
  // the Service is gone.
  std::string url;      // for the request only
  std::string shownUrl; // what is logged and stored: the address without user name and password
  fs::path cachePath;
  double timeoutSeconds = kDefaultTimeout;
  double cacheExpirySeconds = 0;
  int64_t now = 0;  // Engine::Clock::UnixSeconds() when the fetch was asked for
  // Shared ownership keeps the mutex alive for a job that outlasts its Service.
  std::shared_ptr<std::mutex> fileMu;
};

struct FetchOutcome {
  bool ok = false;
  bool fromCache = false;
  ValueMap values;
  std::vector<std::string> errors;  // logged on the frame thread
};

// Gives one outcome for every path, with problems collected as text instead of logged here. Errors
// can accompany success, for example when a damaged cache was skipped and the download then
// worked.
FetchOutcome RunFetchJob(const FetchJob& job) {
  FetchOutcome out;
  try {
    if (job.url.empty()) {
      out.errors.push_back("remote config: fetch failed: no URL is configured");
      return out;
    }
    // An expiry of 0 skips the cache. The lock covers only this block, so a slow download does not
    // hold up another job's file access.
    if (job.cacheExpirySeconds > 0 && !job.cachePath.empty()) {
      std::lock_guard lk(*job.fileMu);
      if (auto cached = ReadFetchedCache(job.cachePath, out.errors)) {
        // With an expiry of 3600 and a fetch at 1000, the cache serves until 4599 and the network
        // is asked from 4600. A negative age means the clock was set back, and the cache is then
        // not used.
        int64_t age = job.now - cached->fetchTime;
        if (cached->url == job.shownUrl && age >= 0 && static_cast<double>(age) < job.cacheExpirySeconds) {
          out.ok = true;
          out.fromCache = true;
          out.values = std::move(cached->values);
          return out;
        }
      }
    }
    Download d = Get(job.url, job.timeoutSeconds);
    if (!d.ok) {
      out.errors.push_back(fmt::format("remote config: fetch from {} failed: {}", job.shownUrl, d.error));
      return out;
    }
    json doc;
    std::string why;
    if (!ParseBounded(d.body, doc, why)) {
      out.errors.push_back(fmt::format("remote config: fetch from {} failed: the answer is {}", job.shownUrl, why));
      return out;
    }
    if (!doc.is_object()) {
      out.errors.push_back(fmt::format("remote config: fetch from {} failed: the answer is not a JSON object (it is {})",
                                       job.shownUrl, doc.type_name()));
      return out;
    }
    // Text is taken as it is and other values become compact JSON: true gives "true" and [1, 2]
    // gives "[1,2]". The conversions in Value work on that text.
    for (auto& [k, v] : doc.items()) out.values[k] = v.is_string() ? v.get<std::string>() : DumpCompact(v);
    out.ok = true;
    if (!job.cachePath.empty()) {
      // The address is stored without credentials, the same form the cache test compares with.
      json cache = {{"url", job.shownUrl}, {"fetchTime", job.now}, {"values", StoredValuesDoc(out.values)}};
      std::string err;
      std::lock_guard lk(*job.fileMu);
      // A failed write is reported but the fetch stays successful, as the values are already in
      // out.
      if (!WriteFileAtomically(job.cachePath, DumpCompact(cache), err))
        out.errors.push_back(fmt::format("remote config: cannot store the fetched values: {}", err));
    }
  } catch (const std::exception& e) {
    // An exception becomes an ordinary failure, and half-filled values are dropped so they cannot
    // be taken for an answer.
    out.ok = false;
    out.values.clear();
    out.errors.push_back(fmt::format("remote config: fetch failed: {}", e.what()));
  }
  return out;
}

}  // namespace

// ---- addresses ----------------------------------------------------------------

std::string UrlWithoutCredentials(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  size_t hostStart = scheme + 3;
  // The host part ends at the first slash, question mark or hash, so an @ further on is not taken
  // for a separator: u:p@h/a@b after the scheme gives h/a@b.
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  std::string_view authority = url.substr(hostStart, hostEnd == std::string_view::npos ? url.npos : hostEnd - hostStart);
  // The last @ is used, so a password that itself contains one is removed whole.
  size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, hostStart));
  out += url.substr(hostStart + at + 1);
  return out;
}

// ---- Value --------------------------------------------------------------------

bool Value::BoolValue() const {
  // Only the five listed words count as true, in any case and with outer spaces; "2", "no" and
  // empty text give false.
  std::string_view t = Trim(text);
  for (std::string_view yes : {"true", "1", "yes", "y", "on"})
    if (EqualsNoCase(t, yes)) return true;
  return false;
}

int64_t Value::LongValue() const {
  // Tries a whole number first, which keeps all 64 bits exact, and goes through double only for
  // other forms: "3.9" gives 3, "-3.9" gives -3, "1e3" gives 1000 and "abc" gives 0.
  std::string_view t = NumberText(text);
  if (t.empty()) return 0;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // On overflow from_chars still moves past all the digits, so a number too large is recognised
  // here and held at the nearest limit.
  if (end == t.data() + t.size()) {
    if (ec == std::errc()) return v;
    if (ec == std::errc::result_out_of_range)
      return t[0] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  double d = 0;
  if (!ParseFiniteDouble(t, d)) return 0;
  // The bounds are 2^63 and -2^63, tested before the cast because converting a double outside the
  // int64_t range is undefined.
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);  // cuts toward zero
}

double Value::DoubleValue() const {
  double d = 0;
  return ParseFiniteDouble(text, d) ? d : 0.0;
}

const std::string& Value::StringValue() const { return text; }

// ---- Service ------------------------------------------------------------------

struct Service::State {
  Options options;
  ValueMap defaults;
  ValueMap active;
  std::optional<ValueMap> fetched;  // last successful fetch, not yet activated
  FetchStatus status = FetchStatus::Pending;
  // Guards the fetched cache file only, the one file that background jobs touch.
  std::shared_ptr<std::mutex> fileMu = std::make_shared<std::mutex>();
};

Service::Service(Options options) : state_(std::make_shared<State>()) {
  InitCurlOnce();
  // NaN and infinity are refused as well, since Get turns this number into whole milliseconds.
  if (!std::isfinite(options.timeoutSeconds) || options.timeoutSeconds <= 0) {
    Log::Errorf("remote config: time-out {} s is not a positive number; using {} s", options.timeoutSeconds,
                kDefaultTimeout);
    options.timeoutSeconds = kDefaultTimeout;
  }
  state_->options = std::move(options);

  // Options must be stored before this call, as ActivePath reads the data folder from them. An
  // empty path means that nothing is kept on disk.
  fs::path path = ActivePath();
  if (path.empty()) return;
  std::string err;
  auto text = ReadWholeFile(path, err);
  if (!text) {
    if (!err.empty()) Log::Errorf("remote config: cannot read {}: {}", path.string(), err);
    return;
  }
  json doc;
  std::string why;
  ValueMap values;
  // Either function fills why when it fails, so the test below covers both, and active stays empty
  // unless the whole file was good.
  if (ParseBounded(*text, doc, why) && !ReadStoredValues(doc, values, why)) {
    // why is set
  }
  if (!why.empty()) {
    Log::Errorf("remote config: ignoring damaged active values {}: {}", path.string(), why);
    return;
  }
  state_->active = std::move(values);
}

Service::~Service() = default;

void Service::CheckDependencies(std::function<void(DependencyStatus)> done) {
  DependencyStatus status =
      state_->options.dependenciesAvailable ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
  // The callback is posted and holds only a weak_ptr, so it is dropped if the Service is destroyed
  // first. The other asynchronous methods do the same.
  std::weak_ptr<State> weak = state_;
  MainThread::Post([weak, status, done = std::move(done)] {
    if (weak.lock() && done) done(status);
  });
}

void Service::SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) {
  // The defaults replace the earlier set as a whole and count at once; only the notice is posted.
  state_->defaults = std::move(defaults);
  std::weak_ptr<State> weak = state_;
  MainThread::Post([weak, done = std::move(done)] {
    if (weak.lock() && done) done();
  });
}

void Service::Fetch(double cacheExpirySeconds, std::function<void()> done) {
  State& st = *state_;
  // NaN and negative values become 0, which skips the cache. Infinity is let through and accepts a
  // cache of any age that is not negative.
  if (std::isnan(cacheExpirySeconds) || cacheExpirySeconds < 0) {
    Log::Errorf("remote config: cache expiry {} s is not a number >= 0; fetching from the network",
                cacheExpirySeconds);
    cacheExpirySeconds = 0;
  }
  // Set before the job starts, so LastFetchStatus does not show the previous result while this one
  // runs.
  st.status = FetchStatus::Pending;
  FetchJob job{st.options.url, UrlWithoutCredentials(st.options.url), FetchedCachePath(), st.options.timeoutSeconds, cacheExpirySeconds,
               Clock::UnixSeconds(), st.fileMu};
  std::weak_ptr<State> weak = state_;
  MainThread::RunInBackground(
      [job = std::move(job), weak, done = std::move(done)]() mutable -> std::function<void()> {
        FetchOutcome out = RunFetchJob(job);
        // The worker returns this closure to be run afterwards, and only here does the outcome
        // reach State. With two fetches under way, the one whose closure runs last decides the
        // status.
        return [weak, out = std::move(out), done = std::move(done)]() mutable {
          auto st = weak.lock();
          if (!st) return;
          for (auto& e : out.errors) Log::Error(e);
          if (out.ok) {
            Log::Infof("remote config: fetched {} values{}", out.values.size(), out.fromCache ? " (from cache)" : "");
            // This waits for Activate and replaces an earlier fetch that was not activated. A
            // failure leaves such an earlier one in place, still ready to be activated.
            st->fetched = std::move(out.values);
            st->status = FetchStatus::Success;
          } else {
            st->status = FetchStatus::Failure;
          }
          if (done) done();
        };
      });
}

FetchStatus Service::LastFetchStatus() const { return state_->status; }

void Service::Activate(std::function<void(bool)> done) {
  State& st = *state_;
  bool changed = false;
  if (st.fetched) {
    // Compared before the move below empties fetched. The result is true only when a key or a text
    // differs, so activating an identical answer reports false.
    changed = *st.fetched != st.active;
    // The map is replaced whole, not merged: a key missing from the new answer falls back to its
    // default.
    st.active = std::move(*st.fetched);
    st.fetched.reset();
    fs::path path = ActivePath();
    // Unchanged values are not written again. If the write fails, the new values still hold for
    // this run.
    if (changed && !path.empty()) {
      json doc = {{"activatedAt", Clock::UnixSeconds()}, {"values", StoredValuesDoc(st.active)}};
      std::string err;
      if (!WriteFileAtomically(path, DumpCompact(doc), err))
        Log::Errorf("remote config: cannot store the active values: {}", err);
    }
  }
  std::weak_ptr<State> weak = state_;
  MainThread::Post([weak, changed, done = std::move(done)] {
    if (weak.lock() && done) done(changed);
  });
}

Value Service::GetValue(const std::string& key) const {
  const State& st = *state_;
  // A remote value wins even when its text is empty; the default counts only when the key is
  // absent from active.
  if (auto it = st.active.find(key); it != st.active.end()) return Value{it->second, ValueSource::Remote};
  if (auto it = st.defaults.find(key); it != st.defaults.end()) return Value{it->second, ValueSource::Default};
  return Value{};
}

std::vector<std::string> Service::Keys() const {
  // The set merges keys found in both maps and returns them sorted.
  std::set<std::string> keys;
  for (auto& [k, v] : state_->active) keys.insert(k);
  for (auto& [k, v] : state_->defaults) keys.insert(k);
  return {keys.begin(), keys.end()};
}

// This and the next two setters pass straight to the shared analytics sink; State keeps no copy.
void Service::SetAnalyticsCollectionEnabled(bool enabled) { Analytics::Sink::Instance().SetCollectionEnabled(enabled); }

void Service::SetUserProperty(const std::string& name, const std::string& value) {
  Analytics::Sink::Instance().SetUserProperty(name, value);
}

void Service::SetSessionTimeout(double seconds) { Analytics::Sink::Instance().SetSessionTimeout(seconds); }

fs::path Service::FetchedCachePath() const {
  // Without a data folder the path is empty, and RunFetchJob then neither reads nor writes the
  // cache.
  return state_->options.dataDir.empty() ? fs::path{} : state_->options.dataDir / kFetchedFile;
}

fs::path Service::ActivePath() const {
  return state_->options.dataDir.empty() ? fs::path{} : state_->options.dataDir / kActiveFile;
}

}  // namespace Engine::RemoteConfig
