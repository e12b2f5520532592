# The chart's in-place editors: the one-field (700) and two-field (699) pop-up editors, sized
# to their texts when they open, their field labels by editor code (STR# 134), the what-if bar
# (202), and the candle-pattern names by pattern code (STR# 206) that the data list and the
# chart's pattern pop-up show.

resource 'DLOG' 700 "One-field editor" purgeable
  rect 100 100 135 260
  i16 2
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 700
  pstring ""
  align 2
end

resource 'DITL' 700 "One-field editor" purgeable
  i16 2
  u32 0
  rect 0 0 0 0
  u8 4
  pstring ""
  align 2
  u32 0
  rect 9 10 25 80
  u8 136
  pstring ""
  align 2
  u32 0
  rect 9 90 25 150
  u8 16
  pstring ""
  align 2
end

resource 'DLOG' 699 "Two-field editor" purgeable
  rect 100 100 155 260
  i16 2
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 699
  pstring ""
  align 2
end

resource 'DITL' 699 "Two-field editor" purgeable
  i16 4
  u32 0
  rect 0 0 0 0
  u8 4
  pstring ""
  align 2
  u32 0
  rect 9 10 25 80
  u8 136
  pstring ""
  align 2
  u32 0
  rect 31 10 47 80
  u8 136
  pstring ""
  align 2
  u32 0
  rect 9 90 25 150
  u8 16
  pstring ""
  align 2
  u32 0
  rect 31 90 47 150
  u8 16
  pstring ""
  align 2
end

resource 'DLOG' 202 "What-if bar" purgeable
  rect 80 80 260 330
  i16 1
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 202
  pstring "What If"
  align 2
end

resource 'DITL' 202 "What-if bar" purgeable
  i16 10
  u32 0
  rect 146 160 166 235
  u8 4
  pstring "Apply"
  align 2
  u32 0
  rect 146 20 166 130
  u8 4
  pstring "Remove What-If"
  align 2
  u32 0
  rect 10 20 28 235
  u8 8
  pstring "Prices of the what-if bar:"
  align 2
  u32 0
  rect 38 110 54 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 64 110 80 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 90 110 106 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 116 110 132 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 38 20 54 100
  u8 8
  pstring "Open"
  align 2
  u32 0
  rect 64 20 80 100
  u8 8
  pstring "High"
  align 2
  u32 0
  rect 90 20 106 100
  u8 8
  pstring "Low"
  align 2
  u32 0
  rect 116 20 132 100
  u8 8
  pstring "Close"
  align 2
end

resource 'STR#' 134 "Editor labels"
  string ""                              # 1
  string "Bar size:"                     # 2
  string "Start date:"                   # 3
  string "Bar spacing:"                  # 4
  string ""                              # 5
  string "End date:"                     # 6
  string "Scale top:"                    # 7
  string "Scale bottom:"                 # 8
  string "Stochastics:"                  # 9
  string "RSI:"                          # 10
  string "DMI:"                          # 11
  string "Rate of change:"               # 12
  string "KSI:"                          # 13
  string "CCI:"                          # 14
  string "%R:"                           # 15
  string "Volume accumulation:"          # 16
  string "Force:"                        # 17
  string "True range:"                   # 18
  string ""                              # 19
  string "Box size:"                     # 20
  string "Reversal:"                     # 21
end

# Pattern names by pattern code, item n for code n (15, 25, 27 and 28 name no pattern). The
# chart's pattern pop-up is built from these too: menu 200 + code with the name as item 1.
# The names live in candlepatterns.txt, which the overlays' STR# 208 shares.
resource 'STR#' 206 "Pattern names"
  strings "candlepatterns.txt"
end
