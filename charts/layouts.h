// Chart layouts and suites: sets of chart windows saved to a layout file (or, without a
// security, to the preferences) and opened again.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;

constexpr int kLayoutRecordSize = 484;
constexpr int kSuiteRecordSize = 132;  // bytes 70 .. 201 of a layout chart record
constexpr int16_t kLayoutVersion = 1;

// The chart settings a layout record and a suite record both hold.
struct LayoutChartSettings {
    int16_t chartStyle, periodicity, minutesPerBar;
    OSType settingsType;
    Rect bounds;            // outer bounds of the window, global coordinates
    int16_t overFlags[25];  // 1: an overlay of that kind
    int16_t paneFlags[25];  // 1: a pane study of that kind (entry 0 always 0)
    int16_t fibonacci[4];   // lineOn 1-3 and drawn of the overlay of kind 3
    int16_t gann[2];        // lineOn 1-2 of the overlay of kind 4
};
struct LayoutChartRecord {
    FSSpec file;
    LayoutChartSettings settings;
    FSSpec compared[4];
    int16_t comparedCount;
};

void PackLayoutHeader(uint8_t out[kLayoutRecordSize], int16_t count);
// 0 and the count, or 1034 when the version or the signature (case ignored) does not match.
[[nodiscard]] OSErr ReadLayoutHeader(const uint8_t in[kLayoutRecordSize], int16_t* count);
void PackLayoutRecord(const LayoutChartRecord& r, uint8_t out[kLayoutRecordSize]);
// False when a stored name could not be a file's (too long, "/", NUL, "." or "..").
bool UnpackLayoutRecord(const uint8_t in[kLayoutRecordSize], LayoutChartRecord* r);
void PackSuiteRecord(const LayoutChartSettings& s, uint8_t out[kSuiteRecordSize]);
void UnpackSuiteRecord(const uint8_t in[kSuiteRecordSize], LayoutChartSettings* s);
// A chart's settings as saved; window gives its outer bounds.
void SettingsOfChart(const KWWindowRec* chart, WindowRef window, LayoutChartSettings* s);

// Shared by layouts and suites: a new chart record and window of a saved chart (null when
// no window could be made), its flagged studies, and the opener loading it into the window
// (closed on failure).
WindowRef NewLayoutChart(const LayoutChartSettings& s, const FSSpec& file, KWWindowRec** chart);
void MakeLayoutStudies(KWWindowRec* chart, const LayoutChartSettings& s);
[[nodiscard]] OSErr LoadLayoutChart(WindowRef window, const FSSpec& file, const LayoutChartSettings& s, int16_t style,
                                    int16_t period);

// Asks for a file and saves the layout of every open chart in it; saved, when given, names the
// file written (left as it was when nothing was written).
[[nodiscard]] OSErr SaveLayout(FSSpec* saved = nullptr);
// Writes the layout of every open chart into spec through a temporary file beside it.
[[nodiscard]] OSErr SaveLayoutTo(const FSSpec& spec);
[[nodiscard]] OSErr UseLayout(FSSpec file);

[[nodiscard]] OSErr HandleSuite();
int16_t AskUserAboutSuite(KWWindowRec* chart);
[[nodiscard]] OSErr SaveSuite(KWWindowRec* chart);
[[nodiscard]] OSErr OpenSuite(FSSpec spec);
