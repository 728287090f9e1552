/*
 * Hands an opener view and a built view between callers through one shared object: Begin sets the
 * first and clears the second, and End clears both.
 */
#include "platform/gtk/popup_opener.h"

#include <utility>

CPopupOpener& CPopupOpener::Instance() {
  static CPopupOpener opener;
  return opener;
}

void CPopupOpener::Begin(WebKitWebView* opener) {
  m_opener = opener;
  m_built = nullptr;
}

WebKitWebView* CPopupOpener::TakeOpener() { return std::exchange(m_opener, nullptr); }

void CPopupOpener::Built(WebKitWebView* view) { m_built = view; }

WebKitWebView* CPopupOpener::End() {
  m_opener = nullptr;
  return std::exchange(m_built, nullptr);
}
