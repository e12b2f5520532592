# The lower-pane settings dialog (600) and its pages, one item list a pane study: three boxes
# a line style (pattern, pen, colour) from item 9, option pop-ups at 18 and 19, then labels.

resource 'DLOG' 600 "Lower pane" purgeable
  rect 80 80 340 440
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 600
  pstring "Lower Pane Settings"
  align 2
end

resource 'DITL' 600 "Lower pane" purgeable
  i16 7
  u32 0                 # 1
  rect 225 270 245 340
  u8 4
  pstring "OK"
  align 2
  u32 0                 # 2
  rect 225 180 245 250
  u8 4
  pstring "Cancel"
  align 2
  u32 0                 # 3
  rect 10 10 26 200
  u8 136
  pstring "Line styles"
  align 2
  u32 0                 # 4
  rect 10 230 26 340
  u8 136
  pstring "Settings"
  align 2
  u32 0                 # 5
  rect 200 10 216 170
  u8 136
  pstring ""
  align 2
  u32 0                 # 6
  rect 34 295 50 340
  u8 16
  pstring ""
  align 2
  u32 0                 # 7
  rect 62 295 78 340
  u8 16
  pstring ""
  align 2
  u32 0                 # 8
  rect 90 295 106 340
  u8 16
  pstring ""
  align 2
end

resource 'DITL' 2001 "Stochastics" purgeable
  i16 16
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 88 95 108 135
  u8 0
  u8 0
  u32 0                 # 16
  rect 88 140 108 180
  u8 0
  u8 0
  u32 0                 # 17
  rect 88 185 108 215
  u8 0
  u8 0
  u32 0                 # 18
  rect 150 230 170 350
  u8 7
  u8 2
  i16 502
  u32 0                 # 19
  rect 34 10 50 90
  u8 136
  pstring "%K"
  align 2
  u32 0                 # 20
  rect 62 10 78 90
  u8 136
  pstring "%D"
  align 2
  u32 0                 # 21
  rect 90 10 106 90
  u8 136
  pstring "Slow %D"
  align 2
  u32 0                 # 22
  rect 34 225 50 292
  u8 136
  pstring "%K period"
  align 2
  u32 0                 # 23
  rect 62 225 78 292
  u8 136
  pstring "%D period"
  align 2
  u32 0                 # 24
  rect 90 225 106 292
  u8 136
  pstring "Slow %D"
  align 2
  u32 0                 # 25
  rect 152 150 168 226
  u8 136
  pstring "Display"
  align 2
end

resource 'DITL' 2002 "RSI" purgeable
  i16 9
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 34 10 50 90
  u8 136
  pstring "RSI"
  align 2
  u32 0                 # 16
  rect 62 10 78 90
  u8 136
  pstring "Average"
  align 2
  u32 0                 # 17
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
  u32 0                 # 18
  rect 62 225 78 292
  u8 136
  pstring "Average"
  align 2
end

resource 'DITL' 2003 "KSI" purgeable
  i16 9
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 34 10 50 90
  u8 136
  pstring "KSI"
  align 2
  u32 0                 # 16
  rect 62 10 78 90
  u8 136
  pstring "Average"
  align 2
  u32 0                 # 17
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
  u32 0                 # 18
  rect 62 225 78 292
  u8 136
  pstring "Average"
  align 2
end

resource 'DITL' 2004 "DMI" purgeable
  i16 16
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 88 95 108 135
  u8 0
  u8 0
  u32 0                 # 16
  rect 88 140 108 180
  u8 0
  u8 0
  u32 0                 # 17
  rect 88 185 108 215
  u8 0
  u8 0
  u32 0                 # 18
  rect 116 95 136 135
  u8 0
  u8 0
  u32 0                 # 19
  rect 116 140 136 180
  u8 0
  u8 0
  u32 0                 # 20
  rect 116 185 136 215
  u8 0
  u8 0
  u32 0                 # 21
  rect 34 10 50 90
  u8 136
  pstring "DMI"
  align 2
  u32 0                 # 22
  rect 62 10 78 90
  u8 136
  pstring "+DI"
  align 2
  u32 0                 # 23
  rect 90 10 106 90
  u8 136
  pstring "-DI"
  align 2
  u32 0                 # 24
  rect 118 10 134 90
  u8 136
  pstring "ADX"
  align 2
  u32 0                 # 25
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 2005 "Rate of change" purgeable
  i16 14
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 16
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 17
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 18
  rect 150 230 170 350
  u8 7
  u8 2
  i16 503
  u32 0                 # 19
  rect 34 10 50 90
  u8 136
  pstring "ROC"
  align 2
  u32 0                 # 20
  rect 62 10 78 90
  u8 136
  pstring "Average"
  align 2
  u32 0                 # 21
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
  u32 0                 # 22
  rect 62 225 78 292
  u8 136
  pstring "Average"
  align 2
  u32 0                 # 23
  rect 152 150 168 226
  u8 136
  pstring "Display"
  align 2
end

resource 'DITL' 2006 "MACD" purgeable
  i16 18
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 88 95 108 135
  u8 0
  u8 0
  u32 0                 # 16
  rect 88 140 108 180
  u8 0
  u8 0
  u32 0                 # 17
  rect 88 185 108 215
  u8 0
  u8 0
  u32 0                 # 18
  rect 150 230 170 350
  u8 7
  u8 2
  i16 607
  u32 0                 # 19
  rect 176 230 196 350
  u8 7
  u8 2
  i16 503
  u32 0                 # 20
  rect 34 10 50 90
  u8 136
  pstring "MACD"
  align 2
  u32 0                 # 21
  rect 62 10 78 90
  u8 136
  pstring "Signal"
  align 2
  u32 0                 # 22
  rect 90 10 106 90
  u8 136
  pstring "Histogram"
  align 2
  u32 0                 # 23
  rect 34 225 50 292
  u8 136
  pstring "Signal"
  align 2
  u32 0                 # 24
  rect 62 225 78 292
  u8 136
  pstring "Average 1"
  align 2
  u32 0                 # 25
  rect 90 225 106 292
  u8 136
  pstring "Average 2"
  align 2
  u32 0                 # 26
  rect 152 150 168 226
  u8 136
  pstring "Average"
  align 2
  u32 0                 # 27
  rect 178 150 194 226
  u8 136
  pstring "Display"
  align 2
end

resource 'DITL' 2007 "CCI" purgeable
  i16 9
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 34 10 50 90
  u8 136
  pstring "CCI"
  align 2
  u32 0                 # 16
  rect 62 10 78 90
  u8 136
  pstring "Average"
  align 2
  u32 0                 # 17
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
  u32 0                 # 18
  rect 62 225 78 292
  u8 136
  pstring "Average"
  align 2
end

resource 'DITL' 2008 "KMI" purgeable
  i16 3
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 34 10 50 90
  u8 136
  pstring "KMI"
  align 2
end

resource 'DITL' 2009 "Williams A/D" purgeable
  i16 3
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 34 10 50 90
  u8 136
  pstring "A/D"
  align 2
end

resource 'DITL' 2010 "Williams %R" purgeable
  i16 4
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 34 10 50 90
  u8 136
  pstring "%R"
  align 2
  u32 0                 # 13
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 2011 "Ultimate oscillator" purgeable
  i16 3
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 34 10 50 90
  u8 136
  pstring "Oscillator"
  align 2
end

resource 'DITL' 2012 "Volume" purgeable
  i16 16
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 88 95 108 135
  u8 0
  u8 0
  u32 0                 # 16
  rect 88 140 108 180
  u8 0
  u8 0
  u32 0                 # 17
  rect 88 185 108 215
  u8 0
  u8 0
  u32 0                 # 18
  rect 116 95 136 135
  u8 0
  u8 0
  u32 0                 # 19
  rect 116 140 136 180
  u8 0
  u8 0
  u32 0                 # 20
  rect 116 185 136 215
  u8 0
  u8 0
  u32 0                 # 21
  rect 34 10 50 90
  u8 136
  pstring "Volume"
  align 2
  u32 0                 # 22
  rect 62 10 78 90
  u8 136
  pstring "Average"
  align 2
  u32 0                 # 23
  rect 90 10 106 90
  u8 136
  pstring "Up days"
  align 2
  u32 0                 # 24
  rect 118 10 134 90
  u8 136
  pstring "Down days"
  align 2
  u32 0                 # 25
  rect 34 225 50 292
  u8 136
  pstring "Average"
  align 2
end

resource 'DITL' 2013 "Volume accumulation" purgeable
  i16 4
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 34 10 50 90
  u8 136
  pstring "Accumulation"
  align 2
  u32 0                 # 13
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 2014 "On-balance volume" purgeable
  i16 8
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 34 10 50 90
  u8 136
  pstring "OBV"
  align 2
  u32 0                 # 16
  rect 62 10 78 90
  u8 136
  pstring "Average"
  align 2
  u32 0                 # 17
  rect 34 225 50 292
  u8 136
  pstring "Average"
  align 2
end

resource 'DITL' 2015 "Force index" purgeable
  i16 4
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 34 10 50 90
  u8 136
  pstring "Force"
  align 2
  u32 0                 # 13
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
end

resource 'DITL' 2016 "TRIX" purgeable
  i16 9
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 60 95 80 135
  u8 0
  u8 0
  u32 0                 # 13
  rect 60 140 80 180
  u8 0
  u8 0
  u32 0                 # 14
  rect 60 185 80 215
  u8 0
  u8 0
  u32 0                 # 15
  rect 34 10 50 90
  u8 136
  pstring "TRIX"
  align 2
  u32 0                 # 16
  rect 62 10 78 90
  u8 136
  pstring "Signal"
  align 2
  u32 0                 # 17
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
  u32 0                 # 18
  rect 62 225 78 292
  u8 136
  pstring "Signal"
  align 2
end

resource 'DITL' 2018 "True range" purgeable
  i16 3
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 34 10 50 90
  u8 136
  pstring "True range"
  align 2
end

resource 'DITL' 2020 "Average true range" purgeable
  i16 4
  u32 0                 # 9
  rect 32 95 52 135
  u8 0
  u8 0
  u32 0                 # 10
  rect 32 140 52 180
  u8 0
  u8 0
  u32 0                 # 11
  rect 32 185 52 215
  u8 0
  u8 0
  u32 0                 # 12
  rect 34 10 50 90
  u8 136
  pstring "ATR"
  align 2
  u32 0                 # 13
  rect 34 225 50 292
  u8 136
  pstring "Period"
  align 2
end

# The stochastics' %D choice (studyOptions entry 2): 1 the simple %D, 2 the smoothed one.
resource 'MENU' 502 "Stochastics %D"
  i16 502
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000000F
  pstring "%D"
  pstring "Simple %D"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Smoothed %D"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 502 "Stochastics %D"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 502
  i16 1008
  i32 0
  pstring ""
end

# How the rate of change and the MACD are drawn (studyOptions entries 1 and 0): 2 draws them
# as lines, any other value as a histogram.
resource 'MENU' 503 "Study display"
  i16 503
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000000F
  pstring "Study Display"
  pstring "Histogram"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Lines"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 503 "Study display"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 503
  i16 1008
  i32 0
  pstring ""
end
