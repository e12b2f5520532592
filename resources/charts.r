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
