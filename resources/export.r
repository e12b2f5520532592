# Texts of the text exports: progress messages (STR# 200, the reports add their items), the
# bar export's column labels and the filled-holiday and missing-figure marks (STR# 201), and the
# labels of a chart's data list (STR# 202).
resource 'STR#' 200 "Progress"
  string ""                                       # 1
  string ", made "                              # 2
  string ""                                     # 3
  string "Rating "                              # 4
  string "Previous rating "                     # 5
  string " day "                                # 6
  string ""                                       # 7
  string ""                                       # 8
  string ""                                       # 9
  string "Stochastics"                          # 10
  string "RSI"                                  # 11
  string "KSI"                                  # 12
  string "DMI"                                  # 13
  string "Rate of change"                       # 14
  string "MACD"                                 # 15
  string "CCI"                                  # 16
  string "KMI"                                  # 17
  string "Williams %R"                          # 18
  string "TRIX"                                 # 19
  string "True range"                           # 20
  string "Moving average"                       # 21
  string "Parabolic SAR"                        # 22
  string "Rising"                               # 23
  string "Falling"                              # 24
  string "Flat after a fall"                    # 25
  string "Flat"                                 # 26
  string "Regression channel "                  # 27
  string "rising, "                             # 28
  string "falling, "                            # 29
  string "flat, "                               # 30
  string "above the upper band"                 # 31
  string "below the lower band"                 # 32
  string "Long"                                 # 33
  string "Short"                                # 34
  string "in the upper half"                    # 35
  string "in the lower half"                    # 36
  string "Candle pattern: "                     # 37
  string "At or above the upper channel band"   # 38
  string "At or below the lower channel band"   # 39
  string ""                                       # 40
  string ""                                       # 41
  string ""                                       # 42
  string ""                                       # 43
  string ""                                       # 44
  string "Ratings of 85 or more"                # 45
  string "Ratings of -85 or less"               # 46
  string "Candle patterns on the last bar"      # 47
  string "   None"                              # 48
  string "Top Ten Gainers"                      # 49
  string "Top Ten Losers"                       # 50
  string "Top Ten by Volume"                    # 51
  string "Symbol          Last    Change  % Change    Volume % Avg Vol"  # 52
  string "Summaries"                            # 53
  string "New long positions (trade management)" # 54
  string "Near a long level (score 90 or more)" # 55
  string "New short positions (trade management)" # 56
  string "Near a short level (score -90 or less)" # 57
  string "Positions exited today"               # 58
  string "Near a method-4 level"                # 59
  string ""                                       # 60
  string ""                                       # 61
  string ""                                       # 62
  string ""                                       # 63
  string ""                                       # 64
  string ""                                       # 65
  string "No open position"                     # 66
  string "Position: "                           # 67
  string "   Open profit "                      # 68
  string "   Open profit "                      # 69
  string "   Market value "                     # 70
  string "Long      Short     Security            Date      Entry    Last        Market Value    Open Profit"  # 71
  string "Total long market value"              # 72
  string "Total short market value"             # 73
  string "Total open profit"                    # 74
  string "Alert system: "                       # 75
  string "Buy system signals"                   # 76
  string "Sell system signals"                  # 77
  string ""                                       # 78
  string "New 52-week highs"                    # 79
  string "New 52-week lows"                     # 80
  string " position "                           # 81
  string "Exporting bars as text…"                # 82
end

resource 'STR#' 201 "Export labels"
  string "Symbol"                          # 1
  string "Date"                            # 2
  string "Open"                            # 3
  string "High"                            # 4
  string "Low"                             # 5
  string "Close"                           # 6
  string "Volume"                          # 7
  string "Open Int"                        # 8
  string "Holiday"                         # 9
  string "n/a"                             # 10
end

resource 'STR#' 202 "Data list labels"
  string "Time"                            # 1
  string "Close"                           # 2
  string "High"                            # 3
  string "Low"                             # 4
  string "Open"                            # 5
  string "Volume"                          # 6
  string "Date"                            # 7
  string "Price"                           # 8
  string "Size"                            # 9
end
