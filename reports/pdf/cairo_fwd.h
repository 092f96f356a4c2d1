#pragma once
// cairo's handle types, declared as cairo.h declares them, so that users of the canvas need
// not see cairo itself.

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;
