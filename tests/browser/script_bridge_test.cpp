#include "platform/web/script_bridge.h"

#include <gtest/gtest.h>

#include "browser/html_host_wnd.h"
#include "platform/base/text.h"
#include "tests/support/platform_urls.h"

namespace {

TEST(ScriptBridgeJson, ReadsValuesAndKeepsEveryUtf16UnitOfStrings) {
  JsonValue value;
  ASSERT_TRUE(ParseJson(" {\"a\":[1,-2.5e1,true,false,null],\"s\":\"x\\u00e9\\ud83d\\ude00\\udc00\\n\\/\"} ", &value));
  ASSERT_EQ(value.kind, JsonValue::Kind::Object);
  const JsonValue* a = value.Member(u"a");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->items.size(), 5u);
  EXPECT_EQ(a->items[1].number, -25);
  EXPECT_TRUE(a->items[2].boolean);
  EXPECT_EQ(a->items[4].kind, JsonValue::Kind::Null);
  EXPECT_EQ(value.Member(u"s")->string, (std::u16string{u'x', 0xE9, 0xD83D, 0xDE00, 0xDC00, u'\n', u'/'}));
  ASSERT_TRUE(ParseJson("\"中文\"", &value));
  EXPECT_EQ(value.string, u"中文");

  for (const char* bad : {"", "[1,]", "{\"a\" 1}", "[1 2]", "\"open", "\"\\x\"", "01x", "-", "1.", "[]]",
                          "\"a\nb\"", "tru", "nul"}) {
    EXPECT_FALSE(ParseJson(bad, &value)) << bad;
  }
  EXPECT_TRUE(ParseJson(std::string(64, '[') + std::string(64, ']'), &value));
  EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']'), &value))
      << "deep nesting fails instead of exhausting the stack";
}

TEST(ScriptBridgeJson, BoundResultsCannotBecomeScript) {
  const std::u16string hostile = u"\"</script><script>window.pwned=1</script>'\\\u2028\u2029&<!--";
  std::string json = JsonQuote(hostile);
  for (char c : json.substr(1, json.size() - 2)) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "ASCII only";
    EXPECT_EQ(std::string("\"'<>&/").find(c), std::string::npos) << "unescaped " << c;
  }
  JsonValue back;
  ASSERT_TRUE(ParseJson(json, &back));
  EXPECT_EQ(back.string, hostile) << "the page reads back exactly the text";
  EXPECT_EQ(ScriptValueToJson(ScriptValue(std::u16string(u"a\"b"))), "\"a\\u0022b\"");
  EXPECT_EQ(ScriptValueToJson(ScriptValue(true)), "true");
  EXPECT_EQ(ScriptValueToJson(ScriptValue(std::int32_t{-5})), "-5");
  EXPECT_EQ(ScriptValueToJson(ScriptValue(std::uint32_t{4000000000u})), "4000000000");
  EXPECT_EQ(ScriptValueToJson(ScriptValue()), "null");
}

TEST(ScriptBridgeCoercion, ConvertsAsAutomationDoes) {
  auto coerce = [](const char* json, ScriptType type, ScriptValue* out) {
    JsonValue value;
    EXPECT_TRUE(ParseJson(json, &value)) << json;
    return CoerceScriptArgument(value, type, out);
  };
  struct Case {
    const char* json;
    ScriptType type;
    ScriptCallError error;
    ScriptValue expected;
  } cases[] = {
      {"500", ScriptType::UInt32, ScriptCallError::None, std::uint32_t{500}},
      {"\"500\"", ScriptType::UInt32, ScriptCallError::None, std::uint32_t{500}},
      {"\" 5e2 \"", ScriptType::UInt32, ScriptCallError::None, std::uint32_t{500}},
      {"2.5", ScriptType::UInt32, ScriptCallError::None, std::uint32_t{2}},
      {"3.5", ScriptType::UInt32, ScriptCallError::None, std::uint32_t{4}},
      {"4294967295", ScriptType::UInt32, ScriptCallError::None, std::uint32_t{4294967295u}},
      {"4294967296", ScriptType::UInt32, ScriptCallError::Overflow, {}},
      {"-1", ScriptType::UInt32, ScriptCallError::Overflow, {}},
      {"true", ScriptType::UInt32, ScriptCallError::None, std::uint32_t{4294967295u}},
      {"\"\"", ScriptType::UInt32, ScriptCallError::TypeMismatch, {}},
      {"\"12px\"", ScriptType::UInt32, ScriptCallError::TypeMismatch, {}},
      {"null", ScriptType::UInt32, ScriptCallError::TypeMismatch, {}},
      {"[1]", ScriptType::UInt32, ScriptCallError::TypeMismatch, {}},
      {"-2147483648", ScriptType::Int32, ScriptCallError::None, std::int32_t{-2147483647 - 1}},
      {"2147483648", ScriptType::Int32, ScriptCallError::Overflow, {}},
      {"true", ScriptType::Int32, ScriptCallError::None, std::int32_t{-1}},
      {"\"abc\"", ScriptType::String, ScriptCallError::None, std::u16string(u"abc")},
      {"12", ScriptType::String, ScriptCallError::None, std::u16string(u"12")},
      {"0.1", ScriptType::String, ScriptCallError::None, std::u16string(u"0.1")},
      {"-0", ScriptType::String, ScriptCallError::None, std::u16string(u"0")},
      {"false", ScriptType::String, ScriptCallError::None, std::u16string(u"false")},
      {"null", ScriptType::String, ScriptCallError::TypeMismatch, {}},
      {"{}", ScriptType::String, ScriptCallError::TypeMismatch, {}},
      {"0", ScriptType::Bool, ScriptCallError::None, false},
      {"\"TRUE\"", ScriptType::Bool, ScriptCallError::None, true},
      {"\"2\"", ScriptType::Bool, ScriptCallError::None, true},
      {"\"yes\"", ScriptType::Bool, ScriptCallError::TypeMismatch, {}},
  };
  for (const Case& c : cases) {
    ScriptValue out;
    ScriptCallError error = coerce(c.json, c.type, &out);
    EXPECT_EQ(error, c.error) << c.json;
    if (error == ScriptCallError::None) {
      EXPECT_EQ(out, c.expected) << c.json;
    }
  }
}

TEST(ScriptAccess, AdmitsThePlatformsOriginsAndNothingElse) {
  ScriptAccessPolicy policy;
  policy.AllowHost(u"127.0.0.1:18080");
  policy.AllowHost(u".Game.Example");
  policy.AllowHost(u"www.portal.example");
  policy.AllowHost(u"uc.portal.example:80");
  policy.AllowUrl(u"file:///opt/qve/skin/html/none_net.html");
  struct Case {
    const char16_t* url;
    bool allowed;
  } cases[] = {
      {u"http://127.0.0.1:18080/login", true},
      {u"https://127.0.0.1:18080/", true},
      {u"HTTP://127.0.0.1:18080", true},
      {u"http://127.0.0.1:18081/", false},
      {u"http://127.0.0.1/", false},
      {u"http://game.example/", true},
      {u"http://s1.game.example/x", true},
      {u"http://a.b.GAME.example:80/x", true},
      {u"http://game.example:8080/", false},
      {u"http://evilgame.example/", false},
      {u"http://game.example.evil.example/", false},
      {u"http://www.portal.example/", true},
      {u"https://www.portal.example:443/", true},
      {u"http://x.www.portal.example/", false},
      {u"http://uc.portal.example/", true},
      {u"http://uc.portal.example:8080/", false},
      {u"http://127.0.0.1:18080@evil.example/", false},
      {u"http://evil.example\\@127.0.0.1:18080/", false},
      {u"http://evil.example/?http://127.0.0.1:18080/", false},
      {u"ftp://127.0.0.1:18080/", false},
      {u"file:///opt/qve/skin/html/none_net.html", true},
      {u"file:///opt/qve/skin/html/none_net.html?x", false},
      {u"file:///etc/passwd", false},
      {u"about:blank", false},
      {u"javascript:qveweb", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(policy.Allows(c.url), c.allowed) << Utf16ToUtf8(c.url);
  }
  EXPECT_EQ(policy.ToJson(),
            "{\"hosts\":[[\"127.0.0.1\",\"18080\"],[\"www.portal.example\",\"\"],"
            "[\"uc.portal.example\",\"\"]],"
            "\"domains\":[[\"game.example\",\"\"]],"
            "\"urls\":[\"file:\\u002f\\u002f\\u002fopt\\u002fqve\\u002fskin\\u002fhtml\\u002fnone_net.html\"]}");
}

TEST(ScriptAccess, TheProgramAdmitsItsConfiguredHostsAndTheErrorPage) {
  ScriptAccessPolicy policy = PlatformScriptAccess();
  EXPECT_TRUE(policy.Allows(PortalUrl(u"/commonlogin/?channelid=1")));
  EXPECT_TRUE(policy.Allows(GameSiteUrl(u"s9", u"/")));
  EXPECT_TRUE(policy.Allows(UserCenterUrl()));
  EXPECT_TRUE(policy.Allows(ServiceUrl()));
  EXPECT_TRUE(policy.Allows(ErrorPageUrl()));
  EXPECT_FALSE(policy.Allows(SocialLoginUrl())) << "a social-login provider";
}

TEST(ScriptAccess, WebOriginIsWhatAPersonReadsAsTheSender) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"http://127.0.0.1:8123/page?x=1", u"http://127.0.0.1:8123"},
      {u"HTTPS://Evil.Example:443/a#b", u"https://evil.example"},
      {u"http://user:pw@host.test/", u"http://host.test"},
      {u"data:text/html,请重新输入密码", u"data:"},
      {u"about:blank", u"about:"},
      {u"not a url: at all", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(WebOrigin(c.first), c.second) << Utf16ToUtf8(c.first);
}

TEST(ErrorPage, IsAFileUrlBesideTheExecutableWrittenAsTheBrowserReportsIt) {
  EXPECT_EQ(FileUrlFromPath(u"/opt/qve/skin/html/none_net.html"), u"file:///opt/qve/skin/html/none_net.html");
  EXPECT_EQ(FileUrlFromPath(u"/home/a b/游戏/#1%"), u"file:///home/a%20b/%E6%B8%B8%E6%88%8F/%231%25");
  // An installed program finds its pages through "bin/..": the engine
  // reports the address tidied.
  EXPECT_EQ(FileUrlFromPath(u"/opt/qve/bin/../share//qveclient/./skin/none_net.html"),
            u"file:///opt/qve/share/qveclient/skin/none_net.html");
  std::u16string url = ErrorPageUrl();
  EXPECT_EQ(url.rfind(u"file:///", 0), 0u);
  EXPECT_EQ(url.substr(url.size() - 23), u"skin/html/none_net.html");
}

}  // namespace
