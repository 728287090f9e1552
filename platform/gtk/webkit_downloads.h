// The client has no downloads: a response that WebKit would save instead
// of showing is refused at its response, and any download that starts
// anyway (a link with a download attribute, a blob saved by script) is
// cancelled before it has a destination, so no byte is written.
#pragma once

#include <webkit2/webkit2.h>

// Whether the response would become a download: an attachment, or a type
// the view cannot show.
bool IsDownloadResponse(WebKitResponsePolicyDecision* decision);

// Cancels every download of the context as it starts; `refused` hears of
// each, with the view it came from (or none) and its URL.
using DownloadRefused = void (*)(WebKitWebView* view, const char* url);
void RefuseDownloads(WebKitWebContext* context, DownloadRefused refused);
