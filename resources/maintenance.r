# Security maintenance: splits, rolls, recovery and block delete. ^0 is the security's name.

# Split: 5 date, 6 new shares, 7 old shares, 13 intraday only (shown while connected).
resource 'DLOG' 204 "Split" purgeable
  rect 80 80 300 440
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 204
  pstring "Stock Split"
  align 2
end

resource 'DITL' 204 "Split" purgeable
  i16 12
  u32 0
  rect 184 270 204 340
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 184 180 204 250
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 20 30 340
  u8 136
  pstring "Split of ^0"
  align 2
  u32 0
  rect 44 20 60 150
  u8 136
  pstring "Split date"
  align 2
  u32 0
  rect 44 160 60 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 160 90 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 104 160 120 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 20 90 150
  u8 136
  pstring "New shares"
  align 2
  u32 0
  rect 104 20 120 150
  u8 136
  pstring "Old shares"
  align 2
  u32 0
  rect 74 230 90 340
  u8 136
  pstring "for every"
  align 2
  u32 0
  rect 104 230 120 340
  u8 136
  pstring "held before"
  align 2
  u32 0
  rect 130 20 146 340
  u8 136
  pstring "Prices before the date are divided."
  align 2
  u32 0
  rect 152 20 170 340
  u8 5
  pstring "Intraday data only"
  align 2
end

# Roll: 5 date, 6 adjustment, 7 new contract month, 14 intraday only (shown while connected).
resource 'DLOG' 205 "Roll" purgeable
  rect 80 80 300 440
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 205
  pstring "Contract Roll"
  align 2
end

resource 'DITL' 205 "Roll" purgeable
  i16 13
  u32 0
  rect 184 270 204 340
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 184 180 204 250
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 20 30 340
  u8 136
  pstring "Roll of ^0"
  align 2
  u32 0
  rect 44 20 60 150
  u8 136
  pstring "Roll date"
  align 2
  u32 0
  rect 44 160 60 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 160 90 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 104 160 120 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 20 90 150
  u8 136
  pstring "Price adjustment"
  align 2
  u32 0
  rect 104 20 120 150
  u8 136
  pstring "New contract"
  align 2
  u32 0
  rect 74 270 90 340
  u8 136
  pstring ""
  align 2
  u32 0
  rect 104 270 120 340
  u8 136
  pstring "MM/YY"
  align 2
  u32 0
  rect 130 20 146 340
  u8 136
  pstring "Added to every bar up to the date."
  align 2
  u32 0
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0
  rect 152 20 170 340
  u8 5
  pstring "Intraday data only"
  align 2
end

# Recover: 5 first date, 6 last date, 7 insert holidays.
resource 'DLOG' 296 "Recover" purgeable
  rect 80 80 270 440
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 296
  pstring "Recover File"
  align 2
end

resource 'DITL' 296 "Recover" purgeable
  i16 7
  u32 0
  rect 154 270 174 340
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 154 180 174 250
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 20 30 340
  u8 136
  pstring "Recover ^0"
  align 2
  u32 0
  rect 44 20 60 150
  u8 136
  pstring "First date"
  align 2
  u32 0
  rect 44 160 60 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 160 90 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 104 20 122 340
  u8 5
  pstring "Insert holidays"
  align 2
  u32 0
  rect 74 20 90 150
  u8 136
  pstring "Last date"
  align 2
end

# Block delete: 1 cancels, 2 deletes; 4 the number of records; 5 whole list, 6 one security.
resource 'DLOG' 135 "Block delete" purgeable
  rect 80 80 250 440
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 135
  pstring "Delete Latest Records"
  align 2
end

resource 'DITL' 135 "Block delete" purgeable
  i16 6
  u32 0
  rect 134 270 154 340
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 134 180 154 250
  u8 4
  pstring "Delete"
  align 2
  u32 0
  rect 10 20 30 340
  u8 136
  pstring "Delete the newest records"
  align 2
  u32 0
  rect 44 160 60 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 20 92 340
  u8 6
  pstring "Of every security in the list"
  align 2
  u32 0
  rect 98 20 116 340
  u8 6
  pstring "Of one security"
  align 2
  u32 0
  rect 44 20 60 150
  u8 136
  pstring "Records"
  align 2
end
