// The toolbox's object references, declared once for every layer: records that only point at
// a window, menu, region, picture or control need no more than these. The services that make
// the objects (quickdraw.h, windows.h, menus.h, dialogs.h, controls.h, lists.h) define them.
#pragma once

#include <cstdint>

#include "platform/types.h"  // WindowRef

struct MenuRecord;  // menus.cpp
using MenuRef = MenuRecord*;
using MenuHandle = MenuRef;
using DialogRef = WindowRef;  // a dialog is its window
struct RegionRec;             // a set of pixels (regions.cpp)
using RgnHandle = RegionRec*;
struct PaletteRec;  // a list of colours, entry 0 first (quickdraw.cpp)
using PaletteHandle = PaletteRec*;
struct PictureRec;  // a recorded drawing (pictures.cpp)
using PicHandle = PictureRec*;
struct GrafPort;  // a drawing surface: window backing image, off-screen world (quickdraw.cpp)
using GrafPtr = GrafPort*;
using GWorldPtr = GrafPort*;
struct HandleRec;
using Handle = HandleRec*;
struct ControlRecord;
using ControlRef = ControlRecord*;
using ControlHandle = ControlRef;
struct ListRec;
using ListHandle = ListRec*;
// Text and style-scrap objects of the text layer.
struct TERec;
using TEHandle = TERec*;
struct StScrpRec;
using StScrpHandle = StScrpRec*;
struct Cursor;
using KeyMap = uint8_t[16];
