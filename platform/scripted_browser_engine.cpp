#include "platform/scripted_browser_engine.h"

#include <random>

#include "platform/text.h"

namespace {

constexpr char kBridgePrefix[] = "\x01qve-bridge:";

// The script of the engine's own world in every top document: it reports
// each readyState with what the hosts read of the document (its mode, its
// object elements' class ids, its frames that can be reached) and sets the
// visibility of an object element on request. Page script cannot see it.
constexpr char kEngineScript[] = R"JS((function (post) {
  if (window !== window.top) return;
  function snapshot(doc, win) {
    var objects = [], frames = [];
    var list = doc.getElementsByTagName('object');
    for (var i = 0; i < list.length; i++) objects.push(list[i].getAttribute('classid') || '');
    for (var j = 0; j < win.frames.length; j++) {
      var child = null;
      try { child = snapshot(win.frames[j].document, win.frames[j]); } catch (e) {}
      frames.push(child);
    }
    return {mode: doc.compatMode === 'BackCompat' ? 5 : 11, objects: objects, frames: frames};
  }
  document.addEventListener('readystatechange', function () {
    post(JSON.stringify({url: location.href, state: document.readyState, doc: snapshot(document, window)}));
  });
  window.qveEngine = {
    setVisibility: function (path, index, value) {
      var win = window;
      for (var i = 0; i < path.length; i++) win = win.frames[path[i]];
      var element = win.document.getElementsByTagName('object')[index];
      if (element) element.style.visibility = value;
    }
  };
}))JS";

// The page's side of the script bridge. It does nothing on a page the rules
// do not admit. It keeps its own references to what it calls, so later page
// script cannot reroute a call; the secret travels only in the prompt's
// message.
constexpr char kBridgeScript[] = R"JS((function (rules, secret) {
  var place = window.location, scheme = place.protocol, admitted = false;
  if (scheme === 'http:' || scheme === 'https:') {
    var host = place.hostname.toLowerCase(), port = place.port;
    rules.hosts.forEach(function (r) { if (r[0] === host && r[1] === port) admitted = true; });
    rules.domains.forEach(function (r) {
      if (r[1] === port && (host === r[0] || host.slice(-r[0].length - 1) === '.' + r[0])) admitted = true;
    });
  } else {
    admitted = rules.urls.indexOf(place.href) >= 0;
  }
  if (!admitted) return;
  var ask = window.prompt, apply = Reflect.apply, encode = JSON.stringify, decode = JSON.parse,
      slice = Array.prototype.slice, define = Object.defineProperty, own = Object.prototype.hasOwnProperty,
      keys = Object.keys, Failure = Error, channel = '\u0001qve-bridge:' + secret;
  function call(object, method, args) {
    var reply = decode(apply(ask, window, [channel, encode([object, method, args])]) || 'null');
    if (!reply) throw new Failure('The program is not available here');
    if (apply(own, reply, ['e'])) throw new Failure(reply.e);
    return reply.v;
  }
  PAGE_OVERRIDES
  var names = call('', '', []);
  keys(names).forEach(function (name) {
    if (apply(own, window, [name])) return;
    var target = {};
    names[name].forEach(function (method) {
      target[method] = function () { return call(name, method, apply(slice, arguments, [])); };
    });
    define(window, name, {value: target, writable: true, configurable: true});
  });
}))JS";

constexpr char kPageOverridesMark[] = "PAGE_OVERRIDES";

std::string RandomSecret() {
  std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string secret;
  for (int i = 0; i < 32; ++i) secret.push_back(kHex[device() & 0xF]);
  return secret;
}

}  // namespace

CScriptedBrowserEngine::CScriptedBrowserEngine() : secret_(RandomSecret()) {}

void CScriptedBrowserEngine::SetScriptAccessPolicy(const ScriptAccessPolicy& policy) {
  policy_ = policy;
  ScriptAccessPolicyChangedImpl();
}

std::string CScriptedBrowserEngine::EngineWorldScript(std::string_view post) {
  return std::string(kEngineScript) + "(" + std::string(post) + ");";
}

std::string CScriptedBrowserEngine::PageBridgeScript(std::string_view pageOverrides) const {
  std::string bridge = kBridgeScript;
  bridge.replace(bridge.find(kPageOverridesMark), sizeof kPageOverridesMark - 1, pageOverrides);
  return bridge + "(" + policy_.ToJson() + "," + JsonQuote(Utf8ToUtf16(secret_)) + ");";
}

void CScriptedBrowserEngine::BeginDocument() {
  EndDocument();
  IEngineWorld* world = this;
  document_ = std::make_shared<CReportedDocument>(world, std::vector<int>{}, std::make_shared<bool>(true));
}

void CScriptedBrowserEngine::EndDocument() {
  if (document_) document_->Detach();
}

void CScriptedBrowserEngine::ReceiveEngineReport(std::string_view text) {
  JsonValue report;
  if (!document_ || !ParseJson(text, &report)) return;
  const JsonValue* url = report.Member(u"url");
  const JsonValue* state = report.Member(u"state");
  const JsonValue* snapshot = report.Member(u"doc");
  if (!url || !state || !snapshot || url->string != CurrentUrlImpl()) return;
  std::shared_ptr<CReportedDocument> document = document_;
  document->Update(*snapshot, state->string);
  document->ReadyStateChanged(state->string);
}

bool CScriptedBrowserEngine::AnswerBridgePrompt(std::string_view message, const char* payload, std::string* reply) {
  reply->clear();
  if (message.compare(0, sizeof kBridgePrefix - 1, kBridgePrefix) != 0) return false;
  if (message.substr(sizeof kBridgePrefix - 1) == secret_) *reply = BridgeCall(payload);
  return true;
}

// One call from the page: [object, method, arguments]. Object "" is the
// engine's own: its method "close" is window.close(), any other asks for
// the names and methods bound in the current document. Only a top
// document the access policy admits is answered.
std::string CScriptedBrowserEngine::BridgeCall(const char* payload) {
  JsonValue request;
  if (!payload || !ParseJson(payload, &request) || request.kind != JsonValue::Kind::Array ||
      request.items.size() != 3 || !document_ || !policy_.Allows(CurrentUrlImpl())) {
    return "null";
  }
  const std::u16string& object = request.items[0].string;
  if (object.empty() && request.items[1].string == u"close") {
    bool cancel = false;
    if (events_) events_->WindowClosing(false, &cancel);
    return "{\"v\":null}";
  }
  if (object.empty()) {
    std::string names = "{";
    for (const auto& entry : document_->Names()) {
      if (names.size() > 1) names += ",";
      names += JsonQuote(entry.first) + ":[";
      const auto& methods = entry.second->GetDispatchMap().Methods();
      for (size_t i = 0; i < methods.size(); ++i) names += (i ? "," : "") + JsonQuote(methods[i].name);
      names += "]";
    }
    names += "}";
    return "{\"v\":" + names + "}";
  }
  IScriptDispatch* target = document_->ProgramObject(object);
  ScriptCallReply reply = target ? CallScriptMethod(*target, request.items[1].string, request.items[2])
                                 : ScriptCallFailure(ScriptCallError::UnknownName);
  return std::string(reply.ok ? "{\"v\":" : "{\"e\":") + reply.json + "}";
}
