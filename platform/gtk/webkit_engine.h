// The WebKitGTK engine: a WebKitWebView as the native widget of the
// control's inner window, with WebKit's signals turned into the calls of
// the engine's host and its questions put to it.
//
//   AllowNavigation    top level: load started (refused by stopping the
//                      load and its response); a frame: a frame document's
//                      request starting
//   DocumentCommitted  load committed (a new document)
//   DocumentLoaded     load finished without a failure
//   LoadFailed         load failures, and responses with an HTTP error
//                      status; host unreachable, connection refused and
//                      unresolved names are INET_E_RESOURCE_NOT_FOUND
//   AllowNewWindow     new-window navigation actions and `create`; the
//                      browser opens no window of its own
//   AllowClose         `close`
//   readyState, document mode,  reported by a script of the engine's own
//   frames, object elements     script world, which page script cannot see
//
// The engine world's script and the bridge protocol are the shared engine
// base's (platform/web/scripted_browser_engine.h); here the script travels as a
// user script and its reports as messages of a handler in the engine's
// world. The bridge is decided in the web process, where the frame is
// known: the web-process extension (platform/gtk/web_extension) gives the
// program's objects to the main frame of admitted pages only and carries
// their calls over the bridge channel (platform/gtk/bridge_channel.h) while
// the page waits.
#pragma once

#include <memory>
#include <string>

#include "platform/web/browser_engine.h"

std::unique_ptr<IBrowserEngine> CreateWebKitEngine();

// Starts WebKit's page and network processes now, with a spare view loading
// about:blank, so that they come up while the program builds its windows;
// the first view of an engine joins that page process and lets the spare
// go. Does nothing while a view of an engine is open.
void WarmUpWebKit();

// Why the bridge is off for this run, or empty when it is on: the folder of
// the web-process extension was refused (platform/gtk/web_extension_folder.h)
// or the extension is missing. Checked once, on first use.
std::string WebExtensionRefusal();
