# Bars typed by hand: the chart's bar editor and the list's Add/Edit Data dialog.

# Bar editor: 1 and 3 close, 2 applies; 4 title, 5 date, 6 close, 7 high, 8 low, 9 open, 10 volume, 11 open interest.
resource 'DLOG' 400 "Edit bar" purgeable
  rect 60 60 330 410
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 400
  pstring "Edit Data"
  align 2
end

resource 'DITL' 400 "Edit bar" purgeable
  i16 17
  u32 0
  rect 236 250 256 330
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 236 160 256 240
  u8 4
  pstring "Change"
  align 2
  u32 0
  rect 0 0 0 0
  u8 4
  pstring ""
  align 2
  u32 0
  rect 10 20 28 330
  u8 136
  pstring ""
  align 2
  u32 0
  rect 40 120 56 240
  u8 136
  pstring ""
  align 2
  u32 0
  rect 70 120 86 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 96 120 112 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 122 120 138 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 148 120 164 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 174 120 190 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 200 120 216 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 20 56 110
  u8 136
  pstring "Date"
  align 2
  u32 0
  rect 70 20 86 110
  u8 136
  pstring "Close"
  align 2
  u32 0
  rect 96 20 112 110
  u8 136
  pstring "High"
  align 2
  u32 0
  rect 122 20 138 110
  u8 136
  pstring "Low"
  align 2
  u32 0
  rect 148 20 164 110
  u8 136
  pstring "Open"
  align 2
  u32 0
  rect 174 20 190 110
  u8 136
  pstring "Volume"
  align 2
  u32 0
  rect 200 20 216 110
  u8 136
  pstring "Open Int."
  align 2
end

# Add/Edit Data: 1 saves and moves on, 2 hides; 4 title, 5 or 12 date, 6-11 values; 19 edit the newest bar, 20 add one.
resource 'DLOG' 401 "Add or edit data" purgeable
  rect 60 60 330 410
  i16 4
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 401
  pstring "Add/Edit Data"
  align 2
end

resource 'DITL' 401 "Add or edit data" purgeable
  i16 19
  u32 0
  rect 236 250 256 330
  u8 4
  pstring "Next"
  align 2
  u32 0
  rect 236 160 256 240
  u8 4
  pstring "Done"
  align 2
  u32 0
  rect 0 0 0 0
  u8 4
  pstring ""
  align 2
  u32 0
  rect 10 20 28 330
  u8 136
  pstring ""
  align 2
  u32 0
  rect 40 120 56 240
  u8 136
  pstring ""
  align 2
  u32 0
  rect 70 120 86 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 96 120 112 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 122 120 138 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 148 120 164 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 174 120 190 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 200 120 216 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 120 56 240
  u8 16
  pstring ""
  align 2
  u32 0
  rect 70 20 86 110
  u8 136
  pstring "Close"
  align 2
  u32 0
  rect 96 20 112 110
  u8 136
  pstring "High"
  align 2
  u32 0
  rect 122 20 138 110
  u8 136
  pstring "Low"
  align 2
  u32 0
  rect 148 20 164 110
  u8 136
  pstring "Open"
  align 2
  u32 0
  rect 174 20 190 110
  u8 136
  pstring "Volume"
  align 2
  u32 0
  rect 200 20 216 110
  u8 136
  pstring "Open Int."
  align 2
  u32 0
  rect 40 250 58 330
  u8 6
  pstring "Edit"
  align 2
  u32 0
  rect 62 250 80 330
  u8 6
  pstring "Add"
  align 2
end
