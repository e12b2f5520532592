# The export settings dialog: 3 the target, 4 bars per security, 5-12 the columns, 13 today,
# 14 periodicity, 15 which securities, 16 delimiter, 17 the label line; the rest labels.
resource 'MENU' 2951 "Column"
  i16 2951
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Column"
  pstring "Symbol"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Date"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "High"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Low"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Close"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open Int"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "None"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 2953 "Target"
  i16 2953
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Target"
  pstring "Text Editor"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Word Processor"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Spreadsheet"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 2954 "Periodicity"
  i16 2954
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Periodicity"
  pstring "Daily"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Weekly"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Monthly"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 2955 "Securities"
  i16 2955
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Securities"
  pstring "Whole List"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "One Security"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 2956 "Delimiter"
  i16 2956
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Delimiter"
  pstring "Tab"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Comma"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tab, One Security"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 2951 "Column"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2951
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2953 "Target"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2953
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2954 "Periodicity"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2954
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2955 "Securities"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2955
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2956 "Delimiter"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2956
  i16 1008
  i32 0
  pstring ""
end

resource 'DLOG' 295 "Export" purgeable
  rect 60 60 390 560
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 295
  pstring "Export Data"
  align 2
end

resource 'DITL' 295 "Export" purgeable
  i16 23
  u32 0
  rect 296 400 316 480
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 296 300 316 380
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 230 150 250 330
  u8 7
  u8 2
  i16 2953
  align 2
  u32 0
  rect 20 160 36 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 20 94 132
  u8 7
  u8 2
  i16 2951
  align 2
  u32 0
  rect 74 138 94 250
  u8 7
  u8 2
  i16 2951
  align 2
  u32 0
  rect 74 256 94 368
  u8 7
  u8 2
  i16 2951
  align 2
  u32 0
  rect 74 374 94 486
  u8 7
  u8 2
  i16 2951
  align 2
  u32 0
  rect 108 20 128 132
  u8 7
  u8 2
  i16 2951
  align 2
  u32 0
  rect 108 138 128 250
  u8 7
  u8 2
  i16 2951
  align 2
  u32 0
  rect 108 256 128 368
  u8 7
  u8 2
  i16 2951
  align 2
  u32 0
  rect 108 374 128 486
  u8 7
  u8 2
  i16 2951
  align 2
  u32 0
  rect 20 330 36 480
  u8 136
  pstring ""
  align 2
  u32 0
  rect 150 150 170 330
  u8 7
  u8 2
  i16 2954
  align 2
  u32 0
  rect 176 150 196 330
  u8 7
  u8 2
  i16 2955
  align 2
  u32 0
  rect 202 150 222 330
  u8 7
  u8 2
  i16 2956
  align 2
  u32 0
  rect 258 20 276 330
  u8 5
  pstring "Column labels on the first line"
  align 2
  u32 0
  rect 20 20 36 155
  u8 136
  pstring "Bars per security"
  align 2
  u32 0
  rect 48 20 64 200
  u8 136
  pstring "Columns, in order"
  align 2
  u32 0
  rect 152 20 168 145
  u8 136
  pstring "Periodicity"
  align 2
  u32 0
  rect 178 20 194 145
  u8 136
  pstring "Export"
  align 2
  u32 0
  rect 204 20 220 145
  u8 136
  pstring "Delimiter"
  align 2
  u32 0
  rect 232 20 248 145
  u8 136
  pstring "For"
  align 2
  u32 0
  rect 20 240 36 325
  u8 136
  pstring "Today"
  align 2
end
