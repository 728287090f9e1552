// The document model of an engine whose page reports itself: a script of
// the engine's own world sends, at every readyState, the document's mode,
// its object elements' class ids and its reachable frames, and this model
// keeps what it last sent. Requests back to the page (focus, an object's
// visibility) go as script into that same world.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/browser_engine.h"

// Where a document's requests run: the engine's own script world of the top
// document.
class IEngineWorld {
 public:
  virtual void RunInEngineWorld(const std::string& script) = 0;

 protected:
  ~IEngineWorld() = default;
};

// A document, or a frame's document inside it, as the engine's script last
// reported it. Frame documents share the top document's liveness.
class CReportedDocument : public IBrowserDocument, public std::enable_shared_from_this<CReportedDocument> {
 public:
  CReportedDocument(IEngineWorld* world, std::vector<int> path, std::shared_ptr<bool> live)
      : m_world(world), m_path(std::move(path)), m_live(std::move(live)) {}

  std::u16string GetReadyState() override { return m_readyState; }
  bool Focus() override;
  bool GetDocumentMode(double* mode) override {
    if (!m_hasMode) return false;
    *mode = m_mode;
    return true;
  }
  std::vector<std::shared_ptr<IBrowserFrame>> GetEmbeddedBrowsers() override { return m_frames; }
  std::vector<std::shared_ptr<IBrowserElement>> GetElementsByTagName(const std::u16string& tagName) override;
  bool HasScriptName(const std::u16string& name) override { return m_names.count(name) != 0; }
  bool PutScriptObject(const std::u16string& name, IScriptDispatch* object) override {
    if (!*m_live || !object) return false;
    m_names[name] = object;
    return true;
  }
  void Advise(IBrowserDocumentEvents* sink) override { m_sink = sink; }

  // A report's "doc" member: {mode, objects: [classid...], frames: [doc|null...]},
  // with the top document's state, which its frames take too.
  void Update(const JsonValue& snapshot, const std::u16string& state);
  void ReadyStateChanged(const std::u16string& state) {
    m_readyState = state;
    if (*m_live && m_sink) m_sink->OnDocumentReadyStateChange();
  }
  // The page has gone: every later call fails quietly.
  void Detach() {
    *m_live = false;
    m_sink = nullptr;
  }
  void SetObjectVisibility(int index, const std::u16string& value);
  IScriptDispatch* ProgramObject(const std::u16string& name) const {
    auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
  }
  const std::map<std::u16string, IScriptDispatch*>& Names() const { return m_names; }

 private:
  IEngineWorld* m_world;
  std::vector<int> m_path;
  std::shared_ptr<bool> m_live;
  std::u16string m_readyState = u"loading";
  bool m_hasMode = false;
  double m_mode = 0;
  std::vector<std::u16string> m_objects;
  std::vector<std::shared_ptr<IBrowserFrame>> m_frames;
  std::map<std::u16string, IScriptDispatch*> m_names;
  IBrowserDocumentEvents* m_sink = nullptr;
};

// A frame's browser: the document it holds, or none yet.
class CReportedFrame : public IBrowserFrame {
 public:
  explicit CReportedFrame(std::shared_ptr<IBrowserDocument> document) : m_document(std::move(document)) {}
  std::shared_ptr<IBrowserDocument> GetDocument() override { return m_document; }

 private:
  std::shared_ptr<IBrowserDocument> m_document;
};

// An object element of a reported document, by its index among them.
class CReportedElement : public IBrowserElement {
 public:
  CReportedElement(std::weak_ptr<CReportedDocument> document, int index, std::u16string classId)
      : m_document(std::move(document)), m_index(index), m_classId(std::move(classId)) {}
  bool GetObjectClassId(std::u16string* classId) override {
    *classId = m_classId;
    return true;
  }
  bool SetStyleVisibility(const std::u16string& value) override {
    auto document = m_document.lock();
    if (!document) return false;
    document->SetObjectVisibility(m_index, value);
    return true;
  }

 private:
  std::weak_ptr<CReportedDocument> m_document;
  int m_index;
  std::u16string m_classId;
};
