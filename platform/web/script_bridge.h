// The script bridge: how a page's call of a program method crosses into the
// program and its result crosses back, the same for every browser engine.
//
// Arguments and results travel as JSON text. Arguments are turned into the
// method's declared types the way automation converts script values
// (CoerceScriptArgument); a call that cannot be made answers an exception
// message for the page instead of a result, and never reaches the method.
// Results are written as JSON that holds only ASCII and escapes every
// character that could end a string or a script element, so a result is
// always data to the page and never script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/web/script_dispatch.h"

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::u16string string;
  std::vector<JsonValue> items;                              // Array
  std::vector<std::pair<std::u16string, JsonValue>> members;  // Object

  // The member of that name of an object, or null.
  const JsonValue* Member(std::u16string_view name) const;
};

// Parses UTF-8 JSON text (one value, surrounded by optional white space).
// Nesting deeper than 64 levels fails, so a page cannot exhaust the stack.
bool ParseJson(std::string_view text, JsonValue* out);

// A JSON string literal of text, ASCII only: every character outside
// printable ASCII, and " \ < > & / ', is escaped.
std::string JsonQuote(std::u16string_view text);
// The JSON form of a value: null for Void.
std::string ScriptValueToJson(const ScriptValue& value);

enum class ScriptCallError { None, UnknownName, BadParamCount, TypeMismatch, Overflow };

// The page's text of an error.
std::u16string ScriptCallErrorMessage(ScriptCallError error);

// A script value turned into the type a method declares, as automation
// converts it: numbers round half to even and must fit, strings that hold a
// number convert to one ("500" for an unsigned), booleans are -1 and 0 as
// automation's true and false are, numbers and booleans convert to their
// text for a string; null, arrays and objects convert to nothing.
ScriptCallError CoerceScriptArgument(const JsonValue& value, ScriptType type, ScriptValue* out);

struct ScriptCallReply {
  bool ok = false;
  // ok: the JSON result value; otherwise the JSON string of the message.
  std::string json;
};

// Calls method of object with the JSON array of arguments; every argument
// is coerced before the method runs.
ScriptCallReply CallScriptMethod(IScriptDispatch& object, std::u16string_view method,
                                 std::string_view argumentsJson);
ScriptCallReply CallScriptMethod(IScriptDispatch& object, std::u16string_view method,
                                 const JsonValue& arguments);
ScriptCallReply ScriptCallFailure(ScriptCallError error);

// Which pages may see and call the program's script objects: pages whose
// origin is one of the allowed hosts or domains (http and https only) and
// the exact URLs allowed (the local error page). Everything else, including
// a frame of another origin inside an allowed page, is refused.
// The origin of a URL as a person reads it: "scheme://host" with ":port"
// when it is not the scheme's default, for http and https; the scheme alone
// ("data:", "about:") for any other URL.
std::u16string WebOrigin(std::u16string_view url);

class ScriptAccessPolicy {
 public:
  // "host" or "host:port" (no port: the scheme's default port). A leading
  // "." admits the domain itself and every subdomain of it.
  void AllowHost(std::u16string_view hostAndPort);
  void AllowUrl(std::u16string_view url);

  bool Allows(std::u16string_view url) const;
  // The rules as a JSON object {"hosts":[[host,port]...],
  // "domains":[[domain,port]...],"urls":[...]}, for a check made inside the
  // page in the terms of its own location (hostname and port, where the
  // port is "" for the default).
  std::string ToJson() const;

 private:
  struct HostRule {
    std::u16string host;
    std::u16string port;
  };
  std::vector<HostRule> m_hosts;
  std::vector<HostRule> m_domains;
  std::vector<std::u16string> m_urls;
};
