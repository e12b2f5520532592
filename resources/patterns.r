# Fill and pen patterns. PAT# 128 is what boxes and elements store an index of: 1 black (also
# the pen of the pop-up highlight), 2 gray, 3 the dotted grid of the charts, 4 light gray; the
# order of the first four never changes. PAT# 151 holds the same patterns in the same order:
# the pattern pop-up (menu 151) shows it and its item is the PAT# 128 index.
resource 'PAT#' 128
  u16 35
  hex FFFFFFFFFFFFFFFF
  hex 55AA55AA55AA55AA
  hex AA55AA55AA55AA55
  hex 8822882288228822
  hex 0000000000000000
  hex DD77DD77DD77DD77
  hex FF000000FF000000
  hex FF00FF00FF00FF00
  hex 8888888888888888
  hex AAAAAAAAAAAAAAAA
  hex 8040201008040201
  hex 0102040810204080
  hex 8142241818244281
  hex FF888888FF888888
  hex FF808080808080FF
  hex 0000001818000000
  hex 1818FFFF18181818
  hex C0C0030330300C0C
  hex F0F0F0F00F0F0F0F
  hex CCCC3333CCCC3333
  hex EEDDBB77EEDDBB77
  hex 77BBDDEE77BBDDEE
  hex 8000080080000800
  hex 8800220088002200
  hex AA00AA00AA00AA00
  hex A050A050A050A050
  hex 0F0F0F0F0F0F0F0F
  hex FFFF0000FFFF0000
  hex CCCCCCCCCCCCCCCC
  hex 8100000000000000
  hex 1020408001020408
  hex FE82828282828EFE
  hex 7E818181817E0000
  hex 1028448244281000
  hex BBEEBBEEBBEEBBEE
end

resource 'PAT#' 151
  u16 35
  hex FFFFFFFFFFFFFFFF
  hex 55AA55AA55AA55AA
  hex AA55AA55AA55AA55
  hex 8822882288228822
  hex 0000000000000000
  hex DD77DD77DD77DD77
  hex FF000000FF000000
  hex FF00FF00FF00FF00
  hex 8888888888888888
  hex AAAAAAAAAAAAAAAA
  hex 8040201008040201
  hex 0102040810204080
  hex 8142241818244281
  hex FF888888FF888888
  hex FF808080808080FF
  hex 0000001818000000
  hex 1818FFFF18181818
  hex C0C0030330300C0C
  hex F0F0F0F00F0F0F0F
  hex CCCC3333CCCC3333
  hex EEDDBB77EEDDBB77
  hex 77BBDDEE77BBDDEE
  hex 8000080080000800
  hex 8800220088002200
  hex AA00AA00AA00AA00
  hex A050A050A050A050
  hex 0F0F0F0F0F0F0F0F
  hex FFFF0000FFFF0000
  hex CCCCCCCCCCCCCCCC
  hex 8100000000000000
  hex 1020408001020408
  hex FE82828282828EFE
  hex 7E818181817E0000
  hex 1028448244281000
  hex BBEEBBEEBBEEBBEE
end

# The pen pop-up: 11 x 11 cells of 13 pixels; row 0 and column 0 hold the labels, the cell at
# row r, column c a stroke r pixels high and c wide (version 1: byte opcodes, 03 font,
# 0D size, 28 text at a point, 31 paint rect, FF end).
resource 'PICT' 128 "Pen sizes"
  i16 0
  rect 0 0 143 143
  hex 1101
  u8 0x03
  i16 3
  u8 0x0D
  i16 9
  u8 0x28
  point 10 17
  u8 1
  text "1"
  u8 0x28
  point 23 4
  u8 1
  text "1"
  u8 0x28
  point 10 30
  u8 1
  text "2"
  u8 0x28
  point 36 4
  u8 1
  text "2"
  u8 0x28
  point 10 43
  u8 1
  text "3"
  u8 0x28
  point 49 4
  u8 1
  text "3"
  u8 0x28
  point 10 56
  u8 1
  text "4"
  u8 0x28
  point 62 4
  u8 1
  text "4"
  u8 0x28
  point 10 69
  u8 1
  text "5"
  u8 0x28
  point 75 4
  u8 1
  text "5"
  u8 0x28
  point 10 82
  u8 1
  text "6"
  u8 0x28
  point 88 4
  u8 1
  text "6"
  u8 0x28
  point 10 95
  u8 1
  text "7"
  u8 0x28
  point 101 4
  u8 1
  text "7"
  u8 0x28
  point 10 108
  u8 1
  text "8"
  u8 0x28
  point 114 4
  u8 1
  text "8"
  u8 0x28
  point 10 121
  u8 1
  text "9"
  u8 0x28
  point 127 4
  u8 1
  text "9"
  u8 0x28
  point 10 131
  u8 2
  text "10"
  u8 0x28
  point 140 1
  u8 2
  text "10"
  u8 0x31
  rect 19 19 20 20
  u8 0x31
  rect 19 31 20 33
  u8 0x31
  rect 19 44 20 47
  u8 0x31
  rect 19 56 20 60
  u8 0x31
  rect 19 69 20 74
  u8 0x31
  rect 19 81 20 87
  u8 0x31
  rect 19 94 20 101
  u8 0x31
  rect 19 106 20 114
  u8 0x31
  rect 19 119 20 128
  u8 0x31
  rect 19 131 20 141
  u8 0x31
  rect 31 19 33 20
  u8 0x31
  rect 31 31 33 33
  u8 0x31
  rect 31 44 33 47
  u8 0x31
  rect 31 56 33 60
  u8 0x31
  rect 31 69 33 74
  u8 0x31
  rect 31 81 33 87
  u8 0x31
  rect 31 94 33 101
  u8 0x31
  rect 31 106 33 114
  u8 0x31
  rect 31 119 33 128
  u8 0x31
  rect 31 131 33 141
  u8 0x31
  rect 44 19 47 20
  u8 0x31
  rect 44 31 47 33
  u8 0x31
  rect 44 44 47 47
  u8 0x31
  rect 44 56 47 60
  u8 0x31
  rect 44 69 47 74
  u8 0x31
  rect 44 81 47 87
  u8 0x31
  rect 44 94 47 101
  u8 0x31
  rect 44 106 47 114
  u8 0x31
  rect 44 119 47 128
  u8 0x31
  rect 44 131 47 141
  u8 0x31
  rect 56 19 60 20
  u8 0x31
  rect 56 31 60 33
  u8 0x31
  rect 56 44 60 47
  u8 0x31
  rect 56 56 60 60
  u8 0x31
  rect 56 69 60 74
  u8 0x31
  rect 56 81 60 87
  u8 0x31
  rect 56 94 60 101
  u8 0x31
  rect 56 106 60 114
  u8 0x31
  rect 56 119 60 128
  u8 0x31
  rect 56 131 60 141
  u8 0x31
  rect 69 19 74 20
  u8 0x31
  rect 69 31 74 33
  u8 0x31
  rect 69 44 74 47
  u8 0x31
  rect 69 56 74 60
  u8 0x31
  rect 69 69 74 74
  u8 0x31
  rect 69 81 74 87
  u8 0x31
  rect 69 94 74 101
  u8 0x31
  rect 69 106 74 114
  u8 0x31
  rect 69 119 74 128
  u8 0x31
  rect 69 131 74 141
  u8 0x31
  rect 81 19 87 20
  u8 0x31
  rect 81 31 87 33
  u8 0x31
  rect 81 44 87 47
  u8 0x31
  rect 81 56 87 60
  u8 0x31
  rect 81 69 87 74
  u8 0x31
  rect 81 81 87 87
  u8 0x31
  rect 81 94 87 101
  u8 0x31
  rect 81 106 87 114
  u8 0x31
  rect 81 119 87 128
  u8 0x31
  rect 81 131 87 141
  u8 0x31
  rect 94 19 101 20
  u8 0x31
  rect 94 31 101 33
  u8 0x31
  rect 94 44 101 47
  u8 0x31
  rect 94 56 101 60
  u8 0x31
  rect 94 69 101 74
  u8 0x31
  rect 94 81 101 87
  u8 0x31
  rect 94 94 101 101
  u8 0x31
  rect 94 106 101 114
  u8 0x31
  rect 94 119 101 128
  u8 0x31
  rect 94 131 101 141
  u8 0x31
  rect 106 19 114 20
  u8 0x31
  rect 106 31 114 33
  u8 0x31
  rect 106 44 114 47
  u8 0x31
  rect 106 56 114 60
  u8 0x31
  rect 106 69 114 74
  u8 0x31
  rect 106 81 114 87
  u8 0x31
  rect 106 94 114 101
  u8 0x31
  rect 106 106 114 114
  u8 0x31
  rect 106 119 114 128
  u8 0x31
  rect 106 131 114 141
  u8 0x31
  rect 119 19 128 20
  u8 0x31
  rect 119 31 128 33
  u8 0x31
  rect 119 44 128 47
  u8 0x31
  rect 119 56 128 60
  u8 0x31
  rect 119 69 128 74
  u8 0x31
  rect 119 81 128 87
  u8 0x31
  rect 119 94 128 101
  u8 0x31
  rect 119 106 128 114
  u8 0x31
  rect 119 119 128 128
  u8 0x31
  rect 119 131 128 141
  u8 0x31
  rect 131 19 141 20
  u8 0x31
  rect 131 31 141 33
  u8 0x31
  rect 131 44 141 47
  u8 0x31
  rect 131 56 141 60
  u8 0x31
  rect 131 69 141 74
  u8 0x31
  rect 131 81 141 87
  u8 0x31
  rect 131 94 141 101
  u8 0x31
  rect 131 106 141 114
  u8 0x31
  rect 131 119 141 128
  u8 0x31
  rect 131 131 141 141
  hex FF
end
