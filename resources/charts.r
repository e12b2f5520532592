# Chart texts and patterns: style and periodicity names of chart titles, the line names of
# the lower-pane studies, and the pen patterns of grids and separators.

resource 'STR#' 140 "Chart styles"
  string "Bars"
  string "Candles"
  string "Line"
  string "P&F"
  string "Style 4"
  string "Style 5"
  string "Style 6"
  string "Style 7"
  string "Style 8"
  string "Style 9"
  string "A/D Line"
  string "A/D Volume"
  string "TRIN"
  string "McClellan"
  string "Compare"
  string "Regression"
  string "Style 16"
  string "Data List"
end

resource 'STR#' 141 "Chart periods"
  string "Daily"
  string "Weekly"
  string "Monthly"
  string "-Minute"
  string "Minutes"
  string "Tick"
  string "-Day"                           # 7: size text of n-day bars
  string "-Tick"                          # 8: size text of n-tick bars
end

resource 'STR#' 2001
  string "%K"
  string "%D"
  string "Slow %D"
  string ""
end
resource 'STR#' 2002
  string "RSI"
  string "Avg"
  string ""
  string ""
end
resource 'STR#' 2003
  string "KSI"
  string "Avg"
  string ""
  string ""
end
resource 'STR#' 2004
  string "+DI"
  string "-DI"
  string "ADX"
  string "ADXR"
end
resource 'STR#' 2005
  string "ROC"
  string "Avg"
  string ""
  string ""
end
resource 'STR#' 2006
  string "MACD"
  string "Signal"
  string ""
  string ""
end
resource 'STR#' 2007
  string "CCI"
  string "Avg"
  string ""
  string ""
end
resource 'STR#' 2008
  string "KMI"
  string ""
  string ""
  string ""
end
resource 'STR#' 2009
  string "WAD"
  string ""
  string ""
  string ""
end
resource 'STR#' 2010
  string "%R"
  string ""
  string ""
  string ""
end
resource 'STR#' 2011
  string "UO"
  string ""
  string ""
  string ""
end
resource 'STR#' 2012
  string "Vol"
  string "Avg"
  string "OI"
  string ""
end
resource 'STR#' 2013
  string "VA"
  string ""
  string ""
  string ""
end
resource 'STR#' 2014
  string "OBV"
  string "Avg"
  string ""
  string ""
end
resource 'STR#' 2015
  string "Force"
  string ""
  string ""
  string ""
end
resource 'STR#' 2016
  string "TRIX"
  string "Signal"
  string ""
  string ""
end
resource 'STR#' 2017
  string "TR"
  string "Avg"
  string ""
  string ""
end
resource 'STR#' 2018
  string "KRay"
  string ""
  string ""
  string ""
end
resource 'STR#' 2019
  string "Bull"
  string ""
  string ""
  string ""
end
resource 'STR#' 2020
  string "Bear"
  string ""
  string ""
  string ""
end
resource 'STR#' 2021
  string "ATR"
  string ""
  string ""
  string ""
end

# Suites: the question before the charts open on a security are saved as the suite.
resource 'DLOG' 143 "Save suite" purgeable
  rect 80 80 200 440
  i16 1
  u8 1
  u8 0
  u8 0
  u8 0
  u32 0
  i16 143
  pstring "Suite"
  align 2
end

resource 'DITL' 143 "Save suite" purgeable
  i16 2
  u32 0
  rect 84 270 104 350
  u8 4
  pstring "Save"
  align 2
  u32 0
  rect 84 180 104 260
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 14 20 74 350
  u8 136
  pstring "Save the charts open on ^0 as the suite? Their places, periodicities and studies will be used whenever a suite is opened."
  align 2
end

# Compare charts: four securities and the periodicity they are compared in.
resource 'MENU' 236 "Compare periodicity"
  i16 236
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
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

resource 'CNTL' 236 "Compare periodicity"
  rect 0 0 20 160
  i16 1
  u8 1
  u8 0
  i16 0
  i16 236
  i16 1008
  i32 0
  pstring "Periodicity:"
end

resource 'DLOG' 236 "Compare" purgeable
  rect 70 70 330 470
  i16 1
  u8 1
  u8 0
  u8 0
  u8 0
  u32 0
  i16 236
  pstring "Compare"
  align 2
end

resource 'DITL' 236 "Compare" purgeable
  i16 12
  u32 0
  rect 222 300 242 380
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 222 210 242 290
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 12 20 30 380
  u8 136
  pstring "Compare up to four securities in per cent."
  align 2
  u32 0
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0
  rect 40 20 60 130
  u8 4
  pstring "Security 1…"
  align 2
  u32 0
  rect 75 20 95 130
  u8 4
  pstring "Security 2…"
  align 2
  u32 0
  rect 110 20 130 130
  u8 4
  pstring "Security 3…"
  align 2
  u32 0
  rect 145 20 165 130
  u8 4
  pstring "Security 4…"
  align 2
  u32 0
  rect 42 145 58 380
  u8 136
  pstring ""
  align 2
  u32 0
  rect 77 145 93 380
  u8 136
  pstring ""
  align 2
  u32 0
  rect 112 145 128 380
  u8 136
  pstring ""
  align 2
  u32 0
  rect 147 145 163 380
  u8 136
  pstring ""
  align 2
  u32 0
  rect 185 20 205 220
  u8 7
  u8 2
  i16 236
  align 2
end

# The quote bug beside the ticker tape, 89 x 42: three rows, each a symbol (items 1-3) on the
# left and its quote text (items 4-6) on the right.
resource 'DLOG' 800 "Quote bug" purgeable
  rect 0 0 42 89
  i16 2
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 800
  pstring ""
  align 2
end

resource 'DITL' 800 "Quote bug" purgeable
  i16 5
  u32 0
  rect 1 2 14 44
  u8 136
  pstring ""
  align 2
  u32 0
  rect 14 2 27 44
  u8 136
  pstring ""
  align 2
  u32 0
  rect 27 2 40 44
  u8 136
  pstring ""
  align 2
  u32 0
  rect 1 44 14 87
  u8 136
  pstring ""
  align 2
  u32 0
  rect 14 44 27 87
  u8 136
  pstring ""
  align 2
  u32 0
  rect 27 44 40 87
  u8 136
  pstring ""
  align 2
end
