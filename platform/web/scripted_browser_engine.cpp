#include "platform/web/scripted_browser_engine.h"

#include "platform/base/text.h"

namespace {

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

}  // namespace

void CScriptedBrowserEngine::SetScriptAccessPolicy(const ScriptAccessPolicy& policy) {
  m_policy = policy;
  ScriptAccessPolicyChangedImpl();
}

std::string CScriptedBrowserEngine::EngineWorldScript(std::string_view post) {
  return std::string(kEngineScript) + "(" + std::string(post) + ");";
}

void CScriptedBrowserEngine::BeginDocument() {
  EndDocument();
  IEngineWorld* world = this;
  m_document = std::make_shared<CReportedDocument>(world, std::vector<int>{}, std::make_shared<bool>(true));
}

void CScriptedBrowserEngine::EndDocument() {
  if (m_document) m_document->Detach();
}

void CScriptedBrowserEngine::ReceiveEngineReport(std::string_view text) {
  JsonValue report;
  if (!m_document || !ParseJson(text, &report)) return;
  const JsonValue* url = report.Member(u"url");
  const JsonValue* state = report.Member(u"state");
  const JsonValue* snapshot = report.Member(u"doc");
  if (!url || !state || !snapshot || url->string != CurrentUrlImpl()) return;
  std::shared_ptr<CReportedDocument> document = m_document;
  document->Update(*snapshot, state->string);
  document->ReadyStateChanged(state->string);
}

// Object "" is the engine's own: its method "close" is window.close(), any
// other asks for the names and methods bound in the current document.
std::string CScriptedBrowserEngine::AnswerBridgeCall(bool mainFrame, std::u16string_view frameUrl,
                                                     std::string_view call) {
  JsonValue request;
  if (!mainFrame || !m_document || !m_policy.Allows(frameUrl) || !ParseJson(call, &request) ||
      request.kind != JsonValue::Kind::Array || request.items.size() != 3) {
    return "null";
  }
  const std::u16string& object = request.items[0].string;
  if (object.empty() && request.items[1].string == u"close") {
    if (m_host) m_host->AllowClose();
    return "{\"v\":null}";
  }
  if (object.empty()) {
    std::string names = "{";
    for (const auto& entry : m_document->Names()) {
      if (names.size() > 1) names += ",";
      names += JsonQuote(entry.first) + ":[";
      const auto& methods = entry.second->GetDispatchMap().Methods();
      for (size_t i = 0; i < methods.size(); ++i) names += (i ? "," : "") + JsonQuote(methods[i].name);
      names += "]";
    }
    names += "}";
    return "{\"v\":" + names + "}";
  }
  IScriptDispatch* target = m_document->ProgramObject(object);
  ScriptCallReply reply = target ? CallScriptMethod(*target, request.items[1].string, request.items[2])
                                 : ScriptCallFailure(ScriptCallError::UnknownName);
  return std::string(reply.ok ? "{\"v\":" : "{\"e\":") + reply.json + "}";
}
