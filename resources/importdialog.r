# The text import dialog: 6 and 7 the date form, 10 the file's name, 11 the fields of its first
# line, 12 the bar field each is read as (user items), 13 and 15 options; the rest labels.
# Then the security the bars go into: 4 a new one named in 5, or 6 the list's selected one
# (its name added to the title, hidden without one); ^0 the file's name.
resource 'STR#' 153 "Import fields"
  string "Date"                           # 1
  string "Open"                           # 2
  string "High"                           # 3
  string "Low"                            # 4
  string "Close"                          # 5
  string "Volume"                         # 6
  string "Open Int"                       # 7
  string "Time"                           # 8
  string "Skip"                           # 9
end

resource 'DLOG' 131 "Import" purgeable
  rect 60 60 390 560
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 131
  pstring "Import Text"
  align 2
end

resource 'DITL' 131 "Import" purgeable
  i16 14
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
  rect 262 20 278 180
  u8 136
  pstring "First line"
  align 2
  u32 0
  rect 262 190 278 330
  u8 136
  pstring "Read as"
  align 2
  u32 0
  rect 44 350 60 490
  u8 136
  pstring "Dates"
  align 2
  u32 0
  rect 64 350 82 490
  u8 6
  pstring "Year Month Day"
  align 2
  u32 0
  rect 84 350 102 490
  u8 6
  pstring "Month/Day/Year"
  align 2
  u32 0
  rect 116 350 132 490
  u8 136
  pstring "Options"
  align 2
  u32 0
  rect 290 20 322 280
  u8 136
  pstring "OK reads every line and asks which security the bars go into."
  align 2
  u32 0
  rect 12 350 28 490
  u8 136
  pstring ""
  align 2
  u32 0
  rect 10 20 256 180
  u8 128
  u8 0
  u32 0
  rect 10 190 256 330
  u8 128
  u8 0
  u32 0
  rect 136 350 154 490
  u8 5
  pstring "Oldest bar first"
  align 2
  u32 0
  rect 186 350 218 490
  u8 136
  pstring "Columns past the twelfth are left out."
  align 2
  u32 0
  rect 156 350 174 498
  u8 5
  pstring "First line holds labels"
  align 2
end

resource 'DLOG' 1131 "Import into" purgeable
  rect 120 120 270 560
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 1131
  pstring "Import Text"
  align 2
end

resource 'DITL' 1131 "Import into" purgeable
  i16 5
  u32 0
  rect 114 340 134 420
  u8 4
  pstring "Import"
  align 2
  u32 0
  rect 114 240 134 320
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 20 28 420
  u8 136
  pstring "Write the bars of ^0 into:"
  align 2
  u32 0
  rect 40 20 58 200
  u8 6
  pstring "A new security named"
  align 2
  u32 0
  rect 40 206 56 420
  u8 16
  pstring ""
  align 2
  u32 0
  rect 70 20 88 420
  u8 6
  pstring "The selected security"
  align 2
end
