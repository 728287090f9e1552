// The container inside every top-level GtkWindow that holds native child
// widgets at fixed positions. Unlike a plain GtkFixed it asks for no size
// of its own, so a child reaching past the window's edge never stops the
// window from taking the size the core gives it.
#pragma once

typedef struct _GtkWidget GtkWidget;

GtkWidget* NativeHostNew();
