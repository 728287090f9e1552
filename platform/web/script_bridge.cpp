/*
 * Carries a page's call into a program method and back, and decides which URLs may make one.
 * JsonReader turns the argument text into JsonValue trees, CallScriptMethod looks up the method
 * and has CoerceScriptArgument convert each item, and the result or error message leaves through
 * JsonQuote or ScriptValueToJson. Conversion finishes before the method is invoked, so a refused
 * argument has no side effect in the program. ScriptAccessPolicy stands apart from the calls: it
 * stores host, domain and URL rules and compares them with the origin that SplitWebOrigin
 * extracts.
 */
#include "platform/web/script_bridge.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/base/text.h"

namespace {

// Depth is 0 for the outermost value, so a value inside 64 nested arrays is still read and one
// inside 65 is refused.
constexpr int kMaxJsonDepth = 64;

// A recursive descent reader over text it does not own, which must outlive it. Each Read method
// starts at the first character of its value and on success leaves m_pos just past the last one.
// After a failure both m_pos and the output may be half done, so callers give up the whole parse.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : m_text(text) {}

  bool ReadDocument(JsonValue* out) {
    SkipSpace();
    if (!ReadValue(out, 0)) return false;
    SkipSpace();
    // Anything left after the value fails the parse, so "1 2" is refused.
    return m_pos == m_text.size();
  }

 private:
  void SkipSpace() {
    while (m_pos < m_text.size() &&
           (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
      ++m_pos;
    }
  }

  bool Consume(std::string_view word) {
    // substr shortens itself at the end of the text, so a word cut off there simply compares
    // unequal.
    if (m_text.substr(m_pos, word.size()) != word) return false;
    m_pos += word.size();
    return true;
  }

  bool ReadValue(JsonValue* out, int depth) {
    if (depth > kMaxJsonDepth || m_pos >= m_text.size()) return false;
    char c = m_text[m_pos];
    if (c == '{') return ReadObject(out, depth);
    if (c == '[') return ReadArray(out, depth);
    if (c == '"') {
      out->kind = JsonValue::Kind::String;
      return ReadString(&out->string);
    }
    // The character after the word is not looked at here: for "truex" the caller finds the x where
    // it expects a separator or the end, and fails.
    if (Consume("true")) {
      out->kind = JsonValue::Kind::Bool;
      out->boolean = true;
      return true;
    }
    if (Consume("false")) {
      out->kind = JsonValue::Kind::Bool;
      out->boolean = false;
      return true;
    }
    if (Consume("null")) {
      out->kind = JsonValue::Kind::Null;
      return true;
    }
    return ReadNumber(out);
  }

  bool ReadObject(JsonValue* out, int depth) {
    out->kind = JsonValue::Kind::Object;
    ++m_pos;
    SkipSpace();
    // The empty object is handled apart because the loop below demands a member after the brace
    // and after each comma; that is also why {"a":1,} fails.
    if (m_pos < m_text.size() && m_text[m_pos] == '}') {
      ++m_pos;
      return true;
    }
    for (;;) {
      SkipSpace();
      std::u16string name;
      if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !ReadString(&name)) return false;
      SkipSpace();
      if (!Consume(":")) return false;
      SkipSpace();
      JsonValue value;
      if (!ReadValue(&value, depth + 1)) return false;
      // Duplicate names are all kept in order, and Member then finds the first.
      out->members.emplace_back(std::move(name), std::move(value));
      SkipSpace();
      if (Consume("}")) return true;
      if (!Consume(",")) return false;
    }
  }

  bool ReadArray(JsonValue* out, int depth) {
    out->kind = JsonValue::Kind::Array;
    ++m_pos;
    SkipSpace();
    // As with objects, only this test admits an empty list; a trailing comma sends the loop on to
    // ReadValue, which refuses the bracket.
    if (m_pos < m_text.size() && m_text[m_pos] == ']') {
      ++m_pos;
      return true;
    }
    for (;;) {
      SkipSpace();
      JsonValue value;
      if (!ReadValue(&value, depth + 1)) return false;
      out->items.push_back(std::move(value));
      SkipSpace();
      if (Consume("]")) return true;
      if (!Consume(",")) return false;
    }
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Strings keep \u escapes as the UTF-16 units they name, lone
  // surrogates included, so text crosses without change.
  bool ReadString(std::u16string* out) {
    ++m_pos;
    std::string run;
    // Plain bytes collect in run and are converted together, since a UTF-8 character of several
    // bytes cannot be converted one byte at a time.
    auto flush = [&] {
      out->append(Utf8ToUtf16(run));
      run.clear();
    };
    while (m_pos < m_text.size()) {
      char c = m_text[m_pos++];
      if (c == '"') {
        flush();
        return true;
      }
      // The cast matters where char is signed: without it the bytes of non-ASCII characters would
      // be negative and refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        run.push_back(c);
        continue;
      }
      if (m_pos >= m_text.size()) return false;
      char e = m_text[m_pos++];
      char16_t unit = 0;
      switch (e) {
        case '"': unit = u'"'; break;
        case '\\': unit = u'\\'; break;
        case '/': unit = u'/'; break;
        case 'b': unit = u'\b'; break;
        case 'f': unit = u'\f'; break;
        case 'n': unit = u'\n'; break;
        case 'r': unit = u'\r'; break;
        case 't': unit = u'\t'; break;
        case 'u': {
          if (m_pos + 4 > m_text.size()) return false;
          int value = 0;
          for (int i = 0; i < 4; ++i) {
            int digit = HexDigit(m_text[m_pos + i]);
            if (digit < 0) return false;
            value = value * 16 + digit;
          }
          m_pos += 4;
          unit = static_cast<char16_t>(value);
          break;
        }
        default:
          return false;
      }
      // The pending bytes must go out before the escaped unit, or the characters would change
      // order.
      flush();
      out->push_back(unit);
    }
    return false;
  }

  // Finds the extent of the number by JSON's grammar first, so that strtod never sees the other
  // forms it accepts, such as hexadecimal or "inf". At least one digit is needed before the point,
  // after it and in the exponent: ".5", "1." and "1e" fail.
  bool ReadNumber(JsonValue* out) {
    size_t start = m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '-') ++m_pos;
    size_t digits = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
    if (m_pos == digits) return false;
    if (m_pos < m_text.size() && m_text[m_pos] == '.') {
      size_t fraction = ++m_pos;
      while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
      if (m_pos == fraction) return false;
    }
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
      ++m_pos;
      if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
      size_t exponent = m_pos;
      while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
      if (m_pos == exponent) return false;
    }
    // strtod needs a terminating null, which a view into the text does not have, hence the copy.
    std::string number(m_text.substr(start, m_pos - start));
    out->kind = JsonValue::Kind::Number;
    out->number = std::strtod(number.c_str(), nullptr);
    return true;
  }

  std::string_view m_text;
  size_t m_pos = 0;
};

// The text JavaScript gives a number: integers without a fraction, other
// values in the shortest form that reads back exactly.
std::u16string NumberText(double value) {
  char buffer[40];
  // Whole numbers below 1e21 print without an exponent, at most 21 digits and a sign, which fits
  // the buffer. 1e21 itself goes to the loop and comes out as "1e+21".
  if (value == std::floor(value) && std::fabs(value) < 1e21) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    // Seventeen significant digits identify any finite double, so the loop needs no more. 0.1
    // stops at precision 1; 0.25 first gives 0.2, which does not read back, and stops at 2.
    for (int precision = 1; precision <= 17; ++precision) {
      std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
      if (std::strtod(buffer, nullptr) == value) break;
    }
  }
  std::u16string text;
  for (const char* p = buffer; *p; ++p) text.push_back(static_cast<char16_t>(*p));
  // Negative zero prints as "-0", but JavaScript's text for it is "0".
  return text == u"-0" ? u"0" : text;
}

// A number in a string, as automation reads one: optional white space
// around a decimal number. False when the text is not a number.
bool ParseNumberText(const std::u16string& text, double* out) {
  std::string ascii;
  for (char16_t c : text) {
    // This check must precede the narrowing cast, which would otherwise turn U+0135 into the digit
    // 5 (0x35).
    if (c > 0x7F) return false;
    ascii.push_back(static_cast<char>(c));
  }
  size_t begin = ascii.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return false;
  size_t end = ascii.find_last_not_of(" \t\r\n") + 1;
  std::string core = ascii.substr(begin, end - begin);
  JsonValue parsed;
  std::string candidate = core;
  // JSON allows neither a leading plus nor a bare leading point, so both are rewritten before the
  // JSON parser judges the rest: "+.5" becomes "0.5".
  if (!candidate.empty() && candidate[0] == '+') candidate.erase(0, 1);
  if (!candidate.empty() && candidate[0] == '.') candidate.insert(0, "0");
  // The kind has to be checked as well, because text such as "true" or "null" parses but is no
  // number.
  if (!ParseJson(candidate, &parsed) || parsed.kind != JsonValue::Kind::Number) return false;
  *out = parsed.number;
  return true;
}

ScriptCallError NumberToInteger(double value, double low, double high, double* out) {
  if (std::isnan(value)) return ScriptCallError::TypeMismatch;
  double rounded = std::nearbyint(value);  // the default rounding mode: half to even
  if (rounded < low || rounded > high) return ScriptCallError::Overflow;
  *out = rounded;
  return ScriptCallError::None;
}

// Folds only A to Z; other letters must match exactly.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 32 : a[i];
    char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

std::u16string ToLower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return lower;
}

// The parts of an http or https URL that decide its origin: the scheme
// (lower case), the host name (lower case, an IPv6 address in brackets) and
// the port ("" when it is the scheme's default or absent). False for any
// other URL.
bool SplitWebOrigin(std::u16string_view url, std::u16string* scheme, std::u16string* host,
                    std::u16string* port) {
  std::string text = Utf16ToUtf8(url);
  // Browsers read a backslash in a web URL as a slash (so it ends the
  // host); GUri takes it for a character of the user name.
  const std::size_t schemeEnd = text.find(':');
  if (schemeEnd == std::string::npos) return false;
  *scheme = ToLower(Utf8ToUtf16(text.substr(0, schemeEnd)));
  // Other schemes leave here, before the backslashes are replaced and GUri parses the text.
  if (*scheme != u"http" && *scheme != u"https") return false;
  std::replace(text.begin() + static_cast<std::ptrdiff_t>(schemeEnd), text.end(), '\\', '/');
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const char* name = g_uri_get_host(uri);
  const int number = g_uri_get_port(uri);
  *host = name ? ToLower(Utf8ToUtf16(name)) : u"";
  // GUri returns an IPv6 host without its brackets; a colon in the host reveals one, and the
  // brackets go back on, as in "[::1]".
  if (host->find(u':') != std::u16string::npos) *host = u"[" + *host + u"]";
  // GUri reports -1 when the URL names no port. A default counts only for its own scheme, so https
  // on port 80 keeps "80".
  const bool defaultPort = number < 0 || (*scheme == u"http" && number == 80) || (*scheme == u"https" && number == 443);
  *port = defaultPort ? u"" : Utf8ToUtf16(std::to_string(number));
  // The name points into uri, so it had to be copied into host before this release.
  g_uri_unref(uri);
  return !host->empty();
}

}  // namespace

// A web URL gives scheme, host and any port that is not the default. One that SplitWebOrigin
// refuses, such as an http URL without a host, falls through and gives its scheme alone, "http:".
// Text with no colon, a leading colon or a character no scheme may hold before the colon gives an
// empty string.
std::u16string WebOrigin(std::u16string_view url) {
  std::u16string scheme, host, port;
  if (SplitWebOrigin(url, &scheme, &host, &port)) return scheme + u"://" + host + (port.empty() ? u"" : u":" + port);
  const size_t colon = url.find(u':');
  if (colon == std::u16string_view::npos || colon == 0) return std::u16string();
  for (char16_t c : url.substr(0, colon)) {
    const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                            c == u'+' || c == u'-' || c == u'.';
    if (!schemeChar) return std::u16string();
  }
  return ToLower(url.substr(0, colon + 1));
}

// Names match by exact case and the first duplicate wins. A value that is no object has no members
// and so gives null. The pointer refers into members and lasts only while that vector is
// unchanged.
const JsonValue* JsonValue::Member(std::u16string_view name) const {
  for (const auto& member : members) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

bool ParseJson(std::string_view text, JsonValue* out) {
  *out = JsonValue();
  // On failure out may hold the part read so far, so callers must go by the result and not by its
  // contents.
  return JsonReader(text).ReadDocument(out);
}

std::string JsonQuote(std::u16string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  // Works on UTF-16 units, not characters: a surrogate pair becomes two escapes, and a lone
  // surrogate survives as its own.
  for (char16_t c : text) {
    bool plain = c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\' && c != u'<' && c != u'>' &&
                 c != u'&' && c != u'/' && c != u'\'';
    if (plain) {
      quoted.push_back(static_cast<char>(c));
      continue;
    }
    quoted += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) quoted.push_back(kHex[(c >> shift) & 0xF]);
  }
  quoted.push_back('"');
  return quoted;
}

std::string ScriptValueToJson(const ScriptValue& value) {
  if (auto b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (auto i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  if (auto u = std::get_if<std::uint32_t>(&value)) return std::to_string(*u);
  if (auto s = std::get_if<std::u16string>(&value)) return JsonQuote(*s);
  return "null";
}

std::u16string ScriptCallErrorMessage(ScriptCallError error) {
  switch (error) {
    case ScriptCallError::UnknownName: return u"Object doesn't support this property or method";
    case ScriptCallError::BadParamCount: return u"Wrong number of arguments";
    case ScriptCallError::TypeMismatch: return u"Type mismatch";
    case ScriptCallError::Overflow: return u"Overflow";
    case ScriptCallError::None: break;
  }
  return u"";
}

ScriptCallError CoerceScriptArgument(const JsonValue& value, ScriptType type, ScriptValue* out) {
  using Kind = JsonValue::Kind;
  // Refused for every declared type, which leaves only booleans, numbers and strings for the cases
  // below.
  if (value.kind == Kind::Null || value.kind == Kind::Array || value.kind == Kind::Object) {
    return ScriptCallError::TypeMismatch;
  }
  double number = 0;
  switch (value.kind) {
    case Kind::Bool: number = value.boolean ? -1 : 0; break;
    case Kind::Number: number = value.number; break;
    // A string leaves number at 0 here; the cases that need its number parse it themselves.
    default: break;
  }
  switch (type) {
    case ScriptType::String:
      if (value.kind == Kind::String) {
        *out = value.string;
      } else if (value.kind == Kind::Bool) {
        *out = std::u16string(value.boolean ? u"true" : u"false");
      } else {
        *out = NumberText(value.number);
      }
      return ScriptCallError::None;
    case ScriptType::Bool:
      if (value.kind == Kind::String) {
        // The two words are tried before a number, in any case: "TRUE" is true, "0" is false, "2"
        // is true and "yes" is a mismatch.
        if (EqualsIgnoreCase(value.string, u"true")) {
          *out = true;
          return ScriptCallError::None;
        }
        if (EqualsIgnoreCase(value.string, u"false")) {
          *out = false;
          return ScriptCallError::None;
        }
        if (!ParseNumberText(value.string, &number)) return ScriptCallError::TypeMismatch;
      }
      *out = number != 0;
      return ScriptCallError::None;
    case ScriptType::Int32:
    case ScriptType::UInt32: {
      // Only strings are parsed here; for the other kinds number was set above.
      if (value.kind == Kind::String && !ParseNumberText(value.string, &number)) {
        return ScriptCallError::TypeMismatch;
      }
      double integer = 0;
      if (type == ScriptType::Int32) {
        ScriptCallError error =
            NumberToInteger(number, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max(), &integer);
        if (error == ScriptCallError::None) *out = static_cast<std::int32_t>(integer);
        return error;
      }
      // Automation's true (-1) as an unsigned is all ones.
      if (value.kind == Kind::Bool) {
        *out = value.boolean ? std::numeric_limits<std::uint32_t>::max() : 0u;
        return ScriptCallError::None;
      }
      // Booleans have to be answered before this point: true is -1 in number, below the lower
      // bound, and would come out as Overflow.
      ScriptCallError error = NumberToInteger(number, 0, std::numeric_limits<std::uint32_t>::max(), &integer);
      if (error == ScriptCallError::None) *out = static_cast<std::uint32_t>(integer);
      return error;
    }
    case ScriptType::Void:
      break;
  }
  return ScriptCallError::TypeMismatch;
}

ScriptCallReply ScriptCallFailure(ScriptCallError error) {
  return ScriptCallReply{false, JsonQuote(ScriptCallErrorMessage(error))};
}

ScriptCallReply CallScriptMethod(IScriptDispatch& object, std::u16string_view method,
                                 std::string_view argumentsJson) {
  JsonValue arguments;
  // The reset matters because a failed parse can leave a partial array: "[1," would otherwise go
  // on as a call with the argument 1. As Null it is refused as a type mismatch, once the name has
  // been found.
  if (!ParseJson(argumentsJson, &arguments)) arguments = JsonValue();
  return CallScriptMethod(object, method, arguments);
}

ScriptCallReply CallScriptMethod(IScriptDispatch& object, std::u16string_view method,
                                 const JsonValue& arguments) {
  // The checks run in the order name, array, count, types, and the first to fail decides the
  // message the page gets.
  const ScriptMethod* entry = object.GetDispatchMap().Find(method);
  if (!entry) return ScriptCallFailure(ScriptCallError::UnknownName);
  if (arguments.kind != JsonValue::Kind::Array) return ScriptCallFailure(ScriptCallError::TypeMismatch);
  // This has to come before the count check: such an entry declares no parameters, so a call with
  // arguments would be refused there.
  if (entry->anyArguments) return ScriptCallReply{true, ScriptValueToJson(entry->invoke({}))};
  if (arguments.items.size() != entry->parameters.size()) {
    return ScriptCallFailure(ScriptCallError::BadParamCount);
  }
  // invoke reads the values by position with std::get, which throws if one holds another type, so
  // both the count and every conversion must be settled before it runs.
  std::vector<ScriptValue> values(entry->parameters.size());
  for (size_t i = 0; i < values.size(); ++i) {
    ScriptCallError error = CoerceScriptArgument(arguments.items[i], entry->parameters[i], &values[i]);
    if (error != ScriptCallError::None) return ScriptCallFailure(error);
  }
  return ScriptCallReply{true, ScriptValueToJson(entry->invoke(values))};
}

// Splits the text into a rule and files it by its leading dot: ".Site.test:8080" becomes host
// "site.test" with port "8080" among the domains. Ports are kept as text, in the form
// SplitWebOrigin yields.
void ScriptAccessPolicy::AllowHost(std::u16string_view hostAndPort) {
  bool domain = !hostAndPort.empty() && hostAndPort[0] == u'.';
  if (domain) hostAndPort.remove_prefix(1);
  HostRule rule;
  size_t colon = hostAndPort.rfind(u':');
  size_t bracket = hostAndPort.rfind(u']');
  // A colon starts a port only when it comes after any closing bracket: "[::1]" has no port,
  // "[::1]:8080" has one.
  if (colon != std::u16string_view::npos && (bracket == std::u16string_view::npos || colon > bracket)) {
    rule.host = ToLower(hostAndPort.substr(0, colon));
    rule.port = std::u16string(hostAndPort.substr(colon + 1));
  } else {
    rule.host = ToLower(hostAndPort);
  }
  // The platform's endpoints are http URLs: their default port is the one a
  // page's origin leaves out.
  if (rule.port == u"80") rule.port.clear();
  // Text such as "." or ":8080" leaves no host and adds no rule.
  if (rule.host.empty()) return;
  (domain ? m_domains : m_hosts).push_back(std::move(rule));
}

void ScriptAccessPolicy::AllowUrl(std::u16string_view url) { m_urls.emplace_back(url); }

bool ScriptAccessPolicy::Allows(std::u16string_view url) const {
  // Exact URLs come first because SplitWebOrigin refuses every scheme but http and https, and an
  // allowed URL may have another. The text is compared as given, without normalizing case or
  // slashes.
  for (const std::u16string& allowed : m_urls) {
    if (allowed == url) return true;
  }
  std::u16string scheme, host, port;
  if (!SplitWebOrigin(url, &scheme, &host, &port)) return false;
  for (const HostRule& rule : m_hosts) {
    // An empty port stands for the default of either scheme, so a rule without one matches http on
    // 80 and https on 443, but not 8080.
    if (rule.host == host && rule.port == port) return true;
  }
  for (const HostRule& rule : m_domains) {
    if (rule.port != port) continue;
    if (host == rule.host) return true;
    // The dot before the suffix keeps lookalike names out. For "site.test", "a.site.test" has a
    // dot at index 11 - 9 - 1 = 1 and passes, while "mysite.test" has a "y" there and fails. The
    // size test comes first so that these subtractions cannot wrap.
    if (host.size() > rule.host.size() &&
        host.compare(host.size() - rule.host.size(), rule.host.size(), rule.host) == 0 &&
        host[host.size() - rule.host.size() - 1] == u'.') {
      return true;
    }
  }
  return false;
}

// Hosts and domains share one form, so the list a pair stands in is what marks it as a domain; its
// leading dot is already gone. One host "a.test" on the default port gives
// "hosts":[["a.test",""]]. Every text passes through JsonQuote, so none can end its string early.
std::string ScriptAccessPolicy::ToJson() const {
  auto rules = [](const std::vector<HostRule>& list) {
    std::string json = "[";
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) json += ",";
      json += "[" + JsonQuote(list[i].host) + "," + JsonQuote(list[i].port) + "]";
    }
    return json + "]";
  };
  std::string urls = "[";
  for (size_t i = 0; i < m_urls.size(); ++i) {
    if (i) urls += ",";
    urls += JsonQuote(m_urls[i]);
  }
  urls += "]";
  return "{\"hosts\":" + rules(m_hosts) + ",\"domains\":" + rules(m_domains) + ",\"urls\":" + urls + "}";
}
