/*
 * Rebuilds documents, frames and object elements from parsed snapshots, and turns requests on them
 * into script for the engine's world. Update recurses through the frames, giving each child the
 * same world pointer and live flag plus its own index path. An element keeps a weak pointer and an
 * index, so its visibility request comes back through SetObjectVisibility, which writes both path
 * and index into the script.
 */
#include "platform/web/reported_document.h"

bool CReportedDocument::Focus() {
  if (!*m_live) return false;
  m_world->RunInEngineWorld("window.focus();");
  return true;
}

std::vector<std::shared_ptr<IBrowserElement>> CReportedDocument::GetElementsByTagName(const std::u16string& tagName) {
  std::vector<std::shared_ptr<IBrowserElement>> elements;
  if (tagName != u"object") return elements;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    elements.push_back(std::make_shared<CReportedElement>(weak_from_this(), static_cast<int>(i), m_objects[i]));
  }
  return elements;
}

void CReportedDocument::Update(const JsonValue& snapshot, const std::u16string& state) {
  m_readyState = state;
  if (const JsonValue* mode = snapshot.Member(u"mode")) {
    m_hasMode = mode->kind == JsonValue::Kind::Number;
    m_mode = mode->number;
  }
  m_objects.clear();
  if (const JsonValue* objects = snapshot.Member(u"objects")) {
    for (const JsonValue& classId : objects->items) m_objects.push_back(classId.string);
  }
  // Child documents are made anew on each update, so names and sinks set on an earlier child do
  // not carry over.
  m_frames.clear();
  if (const JsonValue* frames = snapshot.Member(u"frames")) {
    for (size_t i = 0; i < frames->items.size(); ++i) {
      if (frames->items[i].kind != JsonValue::Kind::Object) continue;  // another origin: out of reach
      std::vector<int> path = m_path;
      // The index counts skipped frames too: after a null first frame, the second still gets 1.
      path.push_back(static_cast<int>(i));
      auto child = std::make_shared<CReportedDocument>(m_world, std::move(path), m_live);
      child->Update(frames->items[i], state);
      m_frames.push_back(std::make_shared<CReportedFrame>(child));
    }
  }
}

void CReportedDocument::SetObjectVisibility(int index, const std::u16string& value) {
  if (!*m_live) return;
  std::string path = "[";
  // A path of 0 then 2 is written [0,2]; the top document's empty path gives [].
  for (size_t i = 0; i < m_path.size(); ++i) path += (i ? "," : "") + std::to_string(m_path[i]);
  path += "]";
  m_world->RunInEngineWorld("window.qveEngine && window.qveEngine.setVisibility(" + path + "," +
                           std::to_string(index) + "," + JsonQuote(value) + ");");
}
