# Spread securities: the definition dialog and the names of its codes (code c is item c + 1).

# Spread legs: 5-7 choose legs 1-3, 8-12 the codes (a click moves on), 13-15 leg names, 16-18 multipliers, 19-23 the frames of 8-12.
resource 'DLOG' 235 "Spread" purgeable
  rect 60 60 290 580
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 235
  pstring "Spread Definition"
  align 2
end

resource 'DITL' 235 "Spread" purgeable
  i16 22
  u32 0
  rect 190 420 210 500
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 190 330 210 410
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 20 28 500
  u8 136
  pstring "Define the spread's legs"
  align 2
  u32 0
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0
  rect 40 20 60 100
  u8 4
  pstring "Leg 1…"
  align 2
  u32 0
  rect 90 20 110 100
  u8 4
  pstring "Leg 2…"
  align 2
  u32 0
  rect 140 20 160 100
  u8 4
  pstring "Leg 3…"
  align 2
  u32 0
  rect 64 330 80 420
  u8 8
  pstring "Multiply"
  align 2
  u32 0
  rect 114 230 130 320
  u8 8
  pstring "Subtract"
  align 2
  u32 0
  rect 114 330 130 420
  u8 8
  pstring "Multiply"
  align 2
  u32 0
  rect 164 230 180 320
  u8 8
  pstring "Subtract"
  align 2
  u32 0
  rect 164 330 180 420
  u8 8
  pstring "Multiply"
  align 2
  u32 0
  rect 42 110 58 500
  u8 136
  pstring ""
  align 2
  u32 0
  rect 92 110 108 500
  u8 136
  pstring ""
  align 2
  u32 0
  rect 142 110 158 500
  u8 136
  pstring ""
  align 2
  u32 0
  rect 64 430 80 490
  u8 16
  pstring "1"
  align 2
  u32 0
  rect 114 430 130 490
  u8 16
  pstring "1"
  align 2
  u32 0
  rect 164 430 180 490
  u8 16
  pstring "1"
  align 2
  u32 0
  rect 64 330 80 420
  u8 0
  pstring ""
  align 2
  u32 0
  rect 114 230 130 320
  u8 0
  pstring ""
  align 2
  u32 0
  rect 114 330 130 420
  u8 0
  pstring ""
  align 2
  u32 0
  rect 164 230 180 320
  u8 0
  pstring ""
  align 2
  u32 0
  rect 164 330 180 420
  u8 0
  pstring ""
  align 2
end

resource 'STR#' 151 "Spread codes"
  string "Subtract"
  string "Add"
  string "Multiply"
  string "Divide"
  string "Copy"
end
