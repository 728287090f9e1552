// The WebKitGTK engine: a WebKitWebView as the native widget of the
// control's inner window, with WebKit's signals turned into the control's
// events and its questions put to the host's site.
//
//   top-level before-navigate   load started (cancelled by stopping the load
//                               and refusing its response)
//   frame before-navigate       a frame document's request starting
//   navigate-complete           load committed (a new document)
//   document-complete           load finished without a failure
//   navigate-error              load failures, and responses with an HTTP
//                               error status; host unreachable, connection
//                               refused and unresolved names are
//                               INET_E_RESOURCE_NOT_FOUND
//   new-window                  new-window navigation actions and `create`
//   window-closing              `close`
//   readyState, document mode,  reported by a script of the engine's own
//   frames, object elements     script world, which page script cannot see
//
// Page script reaches the program's objects through prompt(), the one
// synchronous call from a page into the program: a script put into the top
// document of pages the access policy admits asks, with a secret of this
// engine, for the names bound in the document and defines them (unless the
// page has its own by then); each method call goes the same way and
// returns the result or throws the error in the page.
#pragma once

#include <memory>

#include "platform/browser_engine.h"

std::unique_ptr<IBrowserEngine> CreateWebKitEngine();
