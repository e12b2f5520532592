# Controls and picture buttons of the program windows. 'CNTL': bounds, value, visible, fill,
# maximum, minimum, procID (16 scroll bar, 1008 pop-up), refCon, title. A pop-up's value runs
# minimum .. maximum (item v of the style pop-up is chart style v - 1).
# 'PICT' are version 1 pictures: size, frame, 11 01, byte opcodes (30 frame rect, 20 line,
# 31 paint rect), FF.

resource 'CNTL' 1000 "Scroll bar"
  rect 0 0 100 16
  i16 0
  u8 1
  u8 0
  i16 0
  i16 0
  i16 16
  i32 0
  pstring ""
end

resource 'CNTL' 599 "Tick mode"
  rect 0 0 18 90
  i16 1
  u8 0
  u8 0
  i16 2
  i16 1
  i16 1008
  i32 0
  pstring "Ticks"
end

resource 'CNTL' 600 "Chart style"
  rect 0 0 18 90
  i16 1
  u8 0
  u8 0
  i16 16
  i16 1
  i16 1008
  i32 0
  pstring "Style"
end

resource 'CNTL' 901 "Other charts"
  rect 0 0 16 82
  i16 0
  u8 1
  u8 0
  i16 0
  i16 0
  i16 0
  i32 0
  pstring "Chart"
end

# Zoom strip of a chart: zoom out, zoom in, date range, data list, calculator.
resource 'PICT' 151 "Chart zoom strip"
  i16 0
  rect 0 0 16 82
  hex 1101
  u8 0x30
  rect 0 0 16 12
  u8 0x20
  point 8 3
  point 8 8
  u8 0x30
  rect 0 13 16 25
  u8 0x20
  point 8 16
  point 8 21
  u8 0x20
  point 5 18
  point 11 18
  u8 0x30
  rect 0 26 16 46
  u8 0x30
  rect 4 30 12 42
  u8 0x30
  rect 0 47 16 62
  u8 0x20
  point 5 50
  point 5 58
  u8 0x20
  point 8 50
  point 8 58
  u8 0x20
  point 11 50
  point 11 58
  u8 0x30
  rect 0 63 16 82
  u8 0x30
  rect 3 67 13 78
  u8 0x20
  point 6 69
  point 6 75
  hex FF
end

# Zoom slot of a data-list view: back to the chart.
resource 'PICT' 152 "List zoom button"
  i16 0
  rect 0 0 16 16
  hex 1101
  u8 0x30
  rect 0 0 16 16
  u8 0x20
  point 12 3
  point 6 7
  u8 0x20
  point 6 7
  point 9 10
  u8 0x20
  point 9 10
  point 3 13
  hex FF
end

# The drawer button: a folder.
resource 'PICT' 130 "Drawer button"
  i16 0
  rect 0 0 20 20
  hex 1101
  u8 0x30
  rect 0 0 20 20
  u8 0x30
  rect 6 3 16 17
  u8 0x31
  rect 4 3 7 9
  hex FF
end
