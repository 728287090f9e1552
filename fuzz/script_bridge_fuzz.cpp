// A page's call crosses the bridge as JSON it wrote itself, so the reader
// and the argument coercion take any bytes: they never fault, a call either
// reaches its method with arguments of the declared types or answers a
// message, every answer is JSON the reader takes back, and quoted text is
// plain ASCII that reads back unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/web/script_bridge.h"
#include "platform/base/text.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckQuoted(std::u16string_view text) {
  const std::string quoted = JsonQuote(text);
  for (char c : quoted) {
    const unsigned char u = static_cast<unsigned char>(c);
    Check(u >= 0x20 && u < 0x7F && c != '<' && c != '>' && c != '&' && c != '\'' && c != '/');
  }
  JsonValue back;
  Check(ParseJson(quoted, &back));
  Check(back.kind == JsonValue::Kind::String && back.string == text);
}

// One method of each parameter type; each checks what it was given.
class Target : public IScriptDispatch {
 public:
  Target() {
    m_map.Add(u"flag", this, &Target::Flag);
    m_map.Add(u"signedNumber", this, &Target::SignedNumber);
    m_map.Add(u"unsignedNumber", this, &Target::UnsignedNumber);
    m_map.Add(u"text", this, &Target::Text);
    m_map.Add(u"two", this, &Target::Two);
    m_map.Add(u"none", this, &Target::None);
  }
  const ScriptDispatchMap& GetDispatchMap() override { return m_map; }

 private:
  bool Flag(bool value) { return !value; }
  std::int32_t SignedNumber(std::int32_t value) { return value; }
  std::uint32_t UnsignedNumber(std::uint32_t value) { return value; }
  std::u16string Text(std::u16string value) { return value; }
  std::u16string Two(std::int32_t number, std::u16string text) { return text + u"," + NumberOf(number); }
  void None() {}
  static std::u16string NumberOf(std::int32_t value) { return Utf8ToUtf16(std::to_string(value)); }

  ScriptDispatchMap m_map;
};

void CheckReply(const ScriptCallReply& reply) {
  JsonValue value;
  Check(ParseJson(reply.json, &value));
  if (!reply.ok) Check(value.kind == JsonValue::Kind::String && !value.string.empty());
}

void CheckCoercion(const JsonValue& value) {
  for (ScriptType type : {ScriptType::Bool, ScriptType::Int32, ScriptType::UInt32, ScriptType::String}) {
    ScriptValue out;
    const ScriptCallError error = CoerceScriptArgument(value, type, &out);
    if (error != ScriptCallError::None) {
      Check(!ScriptCallErrorMessage(error).empty());
      continue;
    }
    switch (type) {
      case ScriptType::Bool: Check(std::holds_alternative<bool>(out)); break;
      case ScriptType::Int32: Check(std::holds_alternative<std::int32_t>(out)); break;
      case ScriptType::UInt32: Check(std::holds_alternative<std::uint32_t>(out)); break;
      case ScriptType::String: Check(std::holds_alternative<std::u16string>(out)); break;
      case ScriptType::Void: break;
    }
    // A number that fits converts to the integer nearest to it.
    if (value.kind == JsonValue::Kind::Number && type == ScriptType::Int32) {
      Check(std::fabs(std::get<std::int32_t>(out) - value.number) <= 0.5);
    }
    if (value.kind == JsonValue::Kind::Number && type == ScriptType::UInt32) {
      Check(std::fabs(std::get<std::uint32_t>(out) - value.number) <= 0.5);
    }
    // A number's text reads back as the same number.
    if (value.kind == JsonValue::Kind::Number && type == ScriptType::String && std::isfinite(value.number)) {
      JsonValue back;
      Check(ParseJson(Utf16ToUtf8(std::get<std::u16string>(out)), &back));
      Check(back.kind == JsonValue::Kind::Number && back.number == value.number);
    }
  }
}

void Walk(const JsonValue& value, int depth) {
  Check(depth <= 66);
  CheckCoercion(value);
  if (value.kind == JsonValue::Kind::String) CheckQuoted(value.string);
  for (const JsonValue& item : value.items) Walk(item, depth + 1);
  for (const auto& member : value.members) {
    CheckQuoted(member.first);
    Walk(member.second, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  JsonValue value;
  if (ParseJson(text, &value)) Walk(value, 0);

  static Target target;
  for (std::u16string_view method : {u"flag", u"signedNumber", u"unsignedNumber", u"text", u"two", u"none",
                                     u"missing"}) {
    CheckReply(CallScriptMethod(target, method, text));
  }

  // The same bytes as a host rule and as a page URL.
  const std::u16string wide = Utf8ToUtf16(std::string(text));
  const std::size_t split = wide.find(u' ');
  ScriptAccessPolicy policy;
  policy.AllowHost(std::u16string_view(wide).substr(0, split));
  policy.Allows(split == std::u16string::npos ? wide : wide.substr(split + 1));
  JsonValue rules;
  Check(ParseJson(policy.ToJson(), &rules) && rules.kind == JsonValue::Kind::Object);
  return 0;
}
