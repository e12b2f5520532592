# The security dialog (207): its pop-up menus and controls, the periodicity menu 610, and the
# 'futi' defaults of common futures roots (Str15 name, i16 tick code, i16 price format, f32 point value).

# Stored-data periodicity of a security (pop-up 7 of dialog 207; value - 1 is the periodicity).
resource 'MENU' 610 "Stored data"
  i16 610
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Stored data"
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
  u8 0
end

resource 'MENU' 2071 "Security kind"
  i16 2071
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Security kind"
  pstring "Stock"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Future"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Futures Option"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Index"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Mutual Fund"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Option"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "General Market"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "No Bars"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Spread"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 2072 "Price display"
  i16 2072
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Price display"
  pstring "Fractions"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Decimals"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 2073 "Volume choice"
  i16 2073
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Volume choice"
  pstring "Yesterday's"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Today's"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 2070 "Stored data"
  rect 0 0 20 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 610
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2071 "Security kind"
  rect 0 0 20 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2071
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2072 "Price display"
  rect 0 0 20 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2072
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2073 "Volume choice"
  rect 0 0 20 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2073
  i16 1008
  i32 0
  pstring ""
end

resource 'DLOG' 207 "Security" purgeable
  rect 60 80 400 460
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 207
  pstring "Security"
  align 2
end

# 1 next, 2 done, 3 cancel; 5 kind, 6 price display, 7 stored data, 10 the kind's label (acts
# as the kind pop-up), 12 name, 13 symbol, 14 tick, 15 contract month or EPS with its label 16,
# 17 volume choice, 18 its label or "Dividend", 19 the periodicity's name when 7 is hidden,
# 23 sector number, 24 sector text, 25 dividend.
resource 'DITL' 207 "Security" purgeable
  i16 24
  u32 0
  rect 300 290 320 370
  u8 4
  pstring "Next"
  align 2
  u32 0
  rect 300 200 320 280
  u8 4
  pstring "Done"
  align 2
  u32 0
  rect 300 110 320 190
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 14 14 30 104
  u8 136
  pstring "Name"
  align 2
  u32 0
  rect 102 110 122 300
  u8 7
  u8 2
  i16 2071
  u32 0
  rect 132 110 152 250
  u8 7
  u8 2
  i16 2072
  u32 0
  rect 162 110 182 250
  u8 7
  u8 2
  i16 2070
  u32 0
  rect 44 14 60 104
  u8 136
  pstring "Symbol"
  align 2
  u32 0
  rect 74 14 90 104
  u8 136
  pstring "Tick"
  align 2
  u32 0
  rect 104 14 120 104
  u8 8
  pstring "Type"
  align 2
  u32 0
  rect 134 14 150 104
  u8 136
  pstring "Prices"
  align 2
  u32 0
  rect 14 110 30 360
  u8 16
  pstring ""
  align 2
  u32 0
  rect 44 110 60 200
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 110 90 200
  u8 16
  pstring ""
  align 2
  u32 0
  rect 194 170 210 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 194 14 210 164
  u8 136
  pstring "Contract Exp"
  align 2
  u32 0
  rect 222 170 242 300
  u8 7
  u8 2
  i16 2073
  u32 0
  rect 224 14 240 164
  u8 136
  pstring "Vol & Open Interest"
  align 2
  u32 0
  rect 164 110 180 250
  u8 136
  pstring ""
  align 2
  u32 0
  rect 164 14 180 104
  u8 136
  pstring "Stored"
  align 2
  u32 0
  rect 258 14 274 104
  u8 136
  pstring "Sector"
  align 2
  u32 0
  rect 44 210 60 360
  u8 136
  pstring ""
  align 2
  u32 0
  rect 258 110 274 150
  u8 16
  pstring ""
  align 2
  u32 0
  rect 258 160 274 360
  u8 16
  pstring ""
  align 2
  u32 0
  rect 224 170 240 260
  u8 16
  pstring ""
  align 2
end

resource 'futi' 128 "ES"
  pstring "E-mini S&P 500"
  fill 1
  i16 17
  i16 2
  f32 50.0
end

resource 'futi' 129 "SP"
  pstring "S&P 500"
  fill 8
  i16 11
  i16 2
  f32 250.0
end

resource 'futi' 130 "NQ"
  pstring "E-mini Nasdaq"
  fill 2
  i16 17
  i16 2
  f32 20.0
end

resource 'futi' 131 "YM"
  pstring "E-mini Dow"
  fill 5
  i16 21
  i16 0
  f32 5.0
end

resource 'futi' 132 "CL"
  pstring "Crude Oil"
  fill 6
  i16 9
  i16 2
  f32 1000.0
end

resource 'futi' 133 "HO"
  pstring "Heating Oil"
  fill 4
  i16 18
  i16 4
  f32 42000.0
end

resource 'futi' 134 "NG"
  pstring "Natural Gas"
  fill 4
  i16 23
  i16 3
  f32 10000.0
end

resource 'futi' 135 "RB"
  pstring "RBOB Gasoline"
  fill 2
  i16 18
  i16 4
  f32 42000.0
end

resource 'futi' 136 "GC"
  pstring "Gold"
  fill 11
  i16 11
  i16 1
  f32 100.0
end

resource 'futi' 137 "SI"
  pstring "Silver"
  fill 9
  i16 16
  i16 3
  f32 5000.0
end

resource 'futi' 138 "HG"
  pstring "Copper"
  fill 9
  i16 19
  i16 4
  f32 25000.0
end

resource 'futi' 139 "US"
  pstring "Treasury Bond"
  fill 2
  i16 13
  i16 -2
  f32 1000.0
end

resource 'futi' 140 "TY"
  pstring "10-Year Note"
  fill 3
  i16 14
  i16 -1
  f32 1000.0
end

resource 'futi' 141 "C"
  pstring "Corn"
  fill 11
  i16 17
  i16 2
  f32 50.0
end

resource 'futi' 142 "S"
  pstring "Soybeans"
  fill 7
  i16 17
  i16 2
  f32 50.0
end

resource 'futi' 143 "W"
  pstring "Wheat"
  fill 10
  i16 17
  i16 2
  f32 50.0
end
