// A chart opened the plainest way Qt allows: the file's header and newest bars read with POSIX
// calls, one widget shown, and the bars painted on it with QPainter at its first paint. What
// the chart-open benchmark measures the program's opening against.
#pragma once

// Opens, paints and closes one window of width x height showing the newest `bars` bars of the
// data file at path (26-byte big-endian records after a header record of the same size).
// Returns false when the file could not be read or the window never painted.
bool KWPeerOpenAndPaintChart(const char* path, int width, int height, int bars);
