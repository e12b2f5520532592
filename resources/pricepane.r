# The price-pane settings dialog (601) with its page pop-up, and its pages: fields 6-8,
# three boxes a line style (pattern, pen, colour) from item 9, the pages' pop-ups, then labels.

resource 'DLOG' 601 "Price pane" purgeable
  rect 70 70 360 470
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 601
  pstring "Chart Settings"
  align 2
end

resource 'DITL' 601 "Price pane" purgeable
  i16 4
  u32 0                 # 1
  rect 255 310 275 380
  u8 4
  pstring "OK"
  align 2
  u32 0                 # 2
  rect 255 220 275 290
  u8 4
  pstring "Cancel"
  align 2
  u32 0                 # 3
  rect 255 130 275 210
  u8 4
  pstring "Done"
  align 2
  u32 0                 # 4
  rect 12 10 28 60
  u8 136
  pstring "Show:"
  align 2
  u32 0                 # 5
  rect 10 60 30 260
  u8 7
  u8 2
  i16 601
end

resource 'MENU' 601 "Page"
  i16 601
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Page"
  pstring "Chart"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Automatic Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Moving Averages"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Regression Channel"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Fibonacci"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Gann"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Key Reversals"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volatility Bands"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent Bands"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Parabolic SAR"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Speed Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Trident"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Keltner Channel"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Donchian Channel"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Cycles"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Candle Patterns"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Drawn Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 601 "Page"
  rect 0 0 20 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 601
  i16 1008
  i32 0
  pstring ""
end

resource 'DITL' 2900 "Bars" purgeable
  i16 9
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 106 312 122 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Bars"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Scale top"
  align 2
  u32 0                 # 14
  rect 78 222 94 308
  u8 136
  pstring "Scale bottom"
  align 2
  u32 0                 # 15
  rect 106 222 122 308
  u8 136
  pstring "Scale step"
  align 2
end

resource 'DITL' 2901 "Candles" purgeable
  i16 17
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 106 312 122 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 76 95 96 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 76 140 96 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 76 185 96 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 104 95 124 135
  u8 0
  u8 0
  u32 0                 # 16
  rect 104 140 124 180
  u8 0
  u8 0
  u32 0                 # 17
  rect 104 185 124 215
  u8 0
  u8 0
  u32 0                 # 18
  rect 50 10 66 92
  u8 136
  pstring "Up"
  align 2
  u32 0                 # 19
  rect 78 10 94 92
  u8 136
  pstring "Down"
  align 2
  u32 0                 # 20
  rect 106 10 122 92
  u8 136
  pstring "Pattern"
  align 2
  u32 0                 # 21
  rect 50 222 66 308
  u8 136
  pstring "Scale top"
  align 2
  u32 0                 # 22
  rect 78 222 94 308
  u8 136
  pstring "Scale bottom"
  align 2
  u32 0                 # 23
  rect 106 222 122 308
  u8 136
  pstring "Scale step"
  align 2
end

resource 'DITL' 2902 "Close line" purgeable
  i16 9
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 106 312 122 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Line"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Scale top"
  align 2
  u32 0                 # 14
  rect 78 222 94 308
  u8 136
  pstring "Scale bottom"
  align 2
  u32 0                 # 15
  rect 106 222 122 308
  u8 136
  pstring "Scale step"
  align 2
end

resource 'DITL' 2903 "Point and figure" purgeable
  i16 8
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Columns"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Box size"
  align 2
  u32 0                 # 14
  rect 78 222 94 308
  u8 136
  pstring "Reversal"
  align 2
end

resource 'DITL' 2910 "A/D line" purgeable
  i16 7
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "A/D line"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 2911 "A/D volume" purgeable
  i16 7
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "A/D volume"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 2912 "TRIN" purgeable
  i16 7
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "TRIN"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 2913 "McClellan" purgeable
  i16 11
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 76 95 96 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 76 140 96 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 76 185 96 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 50 10 66 92
  u8 136
  pstring "McClellan"
  align 2
  u32 0                 # 16
  rect 78 10 94 92
  u8 136
  pstring "Second line"
  align 2
  u32 0                 # 17
  rect 50 222 66 308
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 2915 "Regression view" purgeable
  i16 3
  u32 0                 # 6
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 50 10 100 380
  u8 136
  pstring "The regression view has no settings of its own."
  align 2
end

resource 'DITL' 3000 "Automatic lines" purgeable
  i16 17
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 106 312 122 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 76 95 96 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 76 140 96 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 76 185 96 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 104 95 124 135
  u8 0
  u8 0
  u32 0                 # 16
  rect 104 140 124 180
  u8 0
  u8 0
  u32 0                 # 17
  rect 104 185 124 215
  u8 0
  u8 0
  u32 0                 # 18
  rect 50 10 66 92
  u8 136
  pstring "Pair 1"
  align 2
  u32 0                 # 19
  rect 78 10 94 92
  u8 136
  pstring "Pair 2"
  align 2
  u32 0                 # 20
  rect 106 10 122 92
  u8 136
  pstring "Pair 3"
  align 2
  u32 0                 # 21
  rect 50 222 66 308
  u8 136
  pstring "Look-back 1"
  align 2
  u32 0                 # 22
  rect 78 222 94 308
  u8 136
  pstring "Look-back 2"
  align 2
  u32 0                 # 23
  rect 106 222 122 308
  u8 136
  pstring "Look-back 3"
  align 2
end

resource 'DITL' 3001 "Moving averages" purgeable
  i16 24
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 106 312 122 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 76 95 96 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 76 140 96 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 76 185 96 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 104 95 124 135
  u8 0
  u8 0
  u32 0                 # 16
  rect 104 140 124 180
  u8 0
  u8 0
  u32 0                 # 17
  rect 104 185 124 215
  u8 0
  u8 0
  u32 0                 # 18
  rect 140 222 160 390
  u8 7
  u8 2
  i16 608
  u32 0                 # 19
  rect 50 10 66 92
  u8 136
  pstring "Average 1"
  align 2
  u32 0                 # 20
  rect 166 300 186 390
  u8 7
  u8 2
  i16 607
  u32 0                 # 21
  rect 192 300 212 390
  u8 7
  u8 2
  i16 607
  u32 0                 # 22
  rect 218 300 238 390
  u8 7
  u8 2
  i16 607
  u32 0                 # 23
  rect 78 10 94 92
  u8 136
  pstring "Average 2"
  align 2
  u32 0                 # 24
  rect 106 10 122 92
  u8 136
  pstring "Average 3"
  align 2
  u32 0                 # 25
  rect 50 222 66 308
  u8 136
  pstring "Period 1"
  align 2
  u32 0                 # 26
  rect 78 222 94 308
  u8 136
  pstring "Period 2"
  align 2
  u32 0                 # 27
  rect 106 222 122 308
  u8 136
  pstring "Period 3"
  align 2
  u32 0                 # 28
  rect 168 225 184 298
  u8 136
  pstring "Type 1"
  align 2
  u32 0                 # 29
  rect 194 225 210 298
  u8 136
  pstring "Type 2"
  align 2
  u32 0                 # 30
  rect 220 225 236 298
  u8 136
  pstring "Type 3"
  align 2
end

resource 'DITL' 3002 "Regression channel" purgeable
  i16 7
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Channel"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Width (sd)"
  align 2
end

resource 'DITL' 3003 "Fibonacci" purgeable
  i16 24
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 76 95 96 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 76 140 96 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 76 185 96 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 104 95 124 135
  u8 0
  u8 0
  u32 0                 # 16
  rect 104 140 124 180
  u8 0
  u8 0
  u32 0                 # 17
  rect 104 185 124 215
  u8 0
  u8 0
  u32 0                 # 18
  rect 132 95 152 135
  u8 0
  u8 0
  u32 0                 # 19
  rect 132 140 152 180
  u8 0
  u8 0
  u32 0                 # 20
  rect 132 185 152 215
  u8 0
  u8 0
  u32 0                 # 21
  rect 106 222 124 300
  u8 4
  pstring "Show high"
  align 2
  u32 0                 # 22
  rect 132 222 150 300
  u8 4
  pstring "Show low"
  align 2
  u32 0                 # 23
  rect 107 312 123 390
  u8 136
  pstring ""
  align 2
  u32 0                 # 24
  rect 133 312 149 390
  u8 136
  pstring ""
  align 2
  u32 0                 # 25
  rect 50 10 66 92
  u8 136
  pstring "Fans"
  align 2
  u32 0                 # 26
  rect 78 10 94 92
  u8 136
  pstring "Time zones"
  align 2
  u32 0                 # 27
  rect 106 10 122 92
  u8 136
  pstring "Arcs"
  align 2
  u32 0                 # 28
  rect 134 10 150 92
  u8 136
  pstring "Retracements"
  align 2
  u32 0                 # 29
  rect 50 222 66 308
  u8 136
  pstring "High date"
  align 2
  u32 0                 # 30
  rect 78 222 94 308
  u8 136
  pstring "Low date"
  align 2
end

resource 'DITL' 3004 "Gann" purgeable
  i16 16
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 76 95 96 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 76 140 96 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 76 185 96 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 106 222 124 300
  u8 4
  pstring "Show high"
  align 2
  u32 0                 # 16
  rect 132 222 150 300
  u8 4
  pstring "Show low"
  align 2
  u32 0                 # 17
  rect 107 312 123 390
  u8 136
  pstring ""
  align 2
  u32 0                 # 18
  rect 133 312 149 390
  u8 136
  pstring ""
  align 2
  u32 0                 # 19
  rect 50 10 66 92
  u8 136
  pstring "Angles"
  align 2
  u32 0                 # 20
  rect 78 10 94 92
  u8 136
  pstring "Grid"
  align 2
  u32 0                 # 21
  rect 50 222 66 308
  u8 136
  pstring "High date"
  align 2
  u32 0                 # 22
  rect 78 222 94 308
  u8 136
  pstring "Low date"
  align 2
end

resource 'DITL' 3009 "Speed lines" purgeable
  i16 12
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 106 222 124 300
  u8 4
  pstring "Show high"
  align 2
  u32 0                 # 13
  rect 132 222 150 300
  u8 4
  pstring "Show low"
  align 2
  u32 0                 # 14
  rect 107 312 123 390
  u8 136
  pstring ""
  align 2
  u32 0                 # 15
  rect 133 312 149 390
  u8 136
  pstring ""
  align 2
  u32 0                 # 16
  rect 50 10 66 92
  u8 136
  pstring "Lines"
  align 2
  u32 0                 # 17
  rect 50 222 66 308
  u8 136
  pstring "High date"
  align 2
  u32 0                 # 18
  rect 78 222 94 308
  u8 136
  pstring "Low date"
  align 2
end

resource 'DITL' 3010 "Trident" purgeable
  i16 12
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 78 312 94 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 106 222 124 300
  u8 4
  pstring "Show high"
  align 2
  u32 0                 # 13
  rect 132 222 150 300
  u8 4
  pstring "Show low"
  align 2
  u32 0                 # 14
  rect 107 312 123 390
  u8 136
  pstring ""
  align 2
  u32 0                 # 15
  rect 133 312 149 390
  u8 136
  pstring ""
  align 2
  u32 0                 # 16
  rect 50 10 66 92
  u8 136
  pstring "Trident"
  align 2
  u32 0                 # 17
  rect 50 222 66 308
  u8 136
  pstring "High date"
  align 2
  u32 0                 # 18
  rect 78 222 94 308
  u8 136
  pstring "Low date"
  align 2
end

resource 'DITL' 3005 "Key reversals" purgeable
  i16 6
  u32 0                 # 6
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Reversals"
  align 2
end

resource 'DITL' 3006 "Volatility bands" purgeable
  i16 7
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Bands"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Width (sd)"
  align 2
end

resource 'DITL' 3007 "Percent bands" purgeable
  i16 7
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Bands"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Distance %"
  align 2
end

resource 'DITL' 3008 "Parabolic SAR" purgeable
  i16 6
  u32 0                 # 6
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Stops"
  align 2
end

resource 'DITL' 3011 "Keltner channel" purgeable
  i16 9
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Channel"
  align 2
  u32 0                 # 13
  rect 140 300 160 390
  u8 7
  u8 2
  i16 607
  u32 0                 # 14
  rect 50 222 66 308
  u8 136
  pstring "Period"
  align 2
  u32 0                 # 15
  rect 142 225 158 298
  u8 136
  pstring "Average"
  align 2
end

resource 'DITL' 3012 "Donchian channel" purgeable
  i16 7
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Channel"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 3013 "Cycles" purgeable
  i16 7
  u32 0                 # 6
  rect 50 312 66 390
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 8
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 9
  rect 48 95 68 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 48 140 68 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 48 185 68 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 50 10 66 92
  u8 136
  pstring "Cycles"
  align 2
  u32 0                 # 13
  rect 50 222 66 308
  u8 136
  pstring "Length"
  align 2
end

resource 'DITL' 3015 "Drawn lines" purgeable
  i16 14
  u32 0                 # 6
  rect 70 90 86 170
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 70 180 86 260
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 98 90 114 170
  u8 16
  pstring ""
  align 2
  u32 0                 # 9
  rect 98 180 114 260
  u8 16
  pstring ""
  align 2
  u32 0                 # 10
  rect 126 90 142 170
  u8 16
  pstring ""
  align 2
  u32 0                 # 11
  rect 96 290 116 380
  u8 4
  pstring "Extend"
  align 2
  u32 0                 # 12
  rect 124 290 144 380
  u8 4
  pstring "Delete"
  align 2
  u32 0                 # 13
  rect 68 290 88 380
  u8 4
  pstring "Previous"
  align 2
  u32 0                 # 14
  rect 160 290 180 380
  u8 4
  pstring "Date/Time"
  align 2
  u32 0                 # 15
  rect 50 90 66 170
  u8 136
  pstring "Date"
  align 2
  u32 0                 # 16
  rect 50 180 66 260
  u8 136
  pstring "Price"
  align 2
  u32 0                 # 17
  rect 126 10 142 85
  u8 136
  pstring "Slope"
  align 2
  u32 0                 # 18
  rect 44 290 60 380
  u8 136
  pstring "Line"
  align 2
  u32 0                 # 19
  rect 70 10 86 85
  u8 136
  pstring "Start"
  align 2
  u32 0                 # 20
  rect 98 10 114 85
  u8 136
  pstring "End"
  align 2
end

# Item 15 of page 3015 by the mode of its fields.
resource 'STR#' 3015 "Drawn line texts"
  string "Date"
  string "Time"
end
