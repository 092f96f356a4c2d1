#pragma once
// The chart layer's own choices where a report sets nothing: one place, one reason each.
// They follow the common plotting defaults that readers of such charts are used to.

#include "reports/pdf/canvas.h"
#include "reports/pdf/report_fonts.h"

namespace orvelin::reports::chart::style {

// One sans-serif face with every Turkish letter, regular and bold, for all chart text.
inline constexpr const char* font = pdf::font_regular;
inline constexpr const char* bold_font = pdf::font_bold;
inline constexpr double text_size = 10;     // any text whose size is not given, in points
inline constexpr double title_size = 12;    // a panel title without a size
inline constexpr double title_pad = 6;      // panel edge to the title's baseline
inline constexpr double frame_width = 0.8;  // the four frame lines of a panel
inline constexpr pdf::Rgb frame_colour{0, 0, 0};
inline constexpr double tick_length = 3.5;  // ticks point outwards
inline constexpr double tick_width = 0.8;
inline constexpr pdf::Rgb tick_colour{0, 0, 0};
inline constexpr double tick_pad = 3.5;       // tick end to its label
inline constexpr double label_floor_gap = 4;  // turned labels to the panel below or the edge
inline constexpr double data_margin = 0.05;   // of the data range on each side of an axis
inline constexpr int max_ticks = 9;           // at most this many ticks on a value axis
inline constexpr pdf::Rgb grid_colour{0xB0 / 255.0, 0xB0 / 255.0, 0xB0 / 255.0};
inline constexpr double grid_width = 0.8;
inline constexpr double dash_on = 3.7;  // a dashed line's dash and gap, times its width
inline constexpr double dash_off = 1.6;
inline constexpr double pie_label_radius = 1.1;    // wedge labels, in radii from the centre
inline constexpr double pie_percent_radius = 0.6;  // wedge percentages
inline constexpr double pie_half_view = 1.25;      // a pie panel shows -1.25..1.25 radii
// Legend, in ems of its font size: inner pad, handle length, handle-to-text gap, gap to the
// panel edge, space between rows; its frame is white and grey at opacity 0.8, gently rounded.
inline constexpr double legend_pad = 0.4;
inline constexpr double legend_handle = 2;
inline constexpr double legend_handle_gap = 0.8;
inline constexpr double legend_edge_gap = 0.5;
inline constexpr double legend_row_gap = 0.5;
inline constexpr double legend_opacity = 0.8;
inline constexpr pdf::Rgb legend_edge{0.8, 0.8, 0.8};
inline constexpr double legend_corner = 0.2;
inline constexpr double box_edge_width = 1;  // frames of legends and text boxes
inline constexpr double text_box_pad = 0.3;  // text box inner margin and corner radius, in ems
inline constexpr double crop_margin = 7.2;   // 0.1 inch around the drawing

}  // namespace orvelin::reports::chart::style
