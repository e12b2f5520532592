// Reference drawing straight on QPainter, with no toolbox layer between: what the drawing
// benchmarks measure the toolbox's drawing, recording and replay against.
#pragma once

#include <cstdint>
#include <vector>

struct KWRefLine {
    int16_t x0, y0, x1, y1;
    bool accent;  // drawn in the second colour (a study line), else black
};

struct KWReferenceChart;  // an image of the chart's size and the picture last recorded

KWReferenceChart* KWNewReferenceChart(int width, int height, std::vector<KWRefLine> lines);
void KWDisposeReferenceChart(KWReferenceChart* chart);
// Draws the lines onto the image and records them into a new picture, one painter on each.
int KWReferenceDrawAndRecord(KWReferenceChart* chart);  // the picture's size in bytes
// Replays the recorded picture onto the image.
void KWReferenceReplay(KWReferenceChart* chart);
