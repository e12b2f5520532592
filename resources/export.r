# Texts of the text exports: progress messages (STR# 200, the reports add their items), the
# bar export's column labels and the filled-holiday and missing-figure marks (STR# 201), and the
# labels of a chart's data list (STR# 202).
resource 'STR#' 200 "Progress"
  string ""                                       # 1
  string ""                                       # 2
  string ""                                       # 3
  string ""                                       # 4
  string ""                                       # 5
  string ""                                       # 6
  string ""                                       # 7
  string ""                                       # 8
  string ""                                       # 9
  string ""                                       # 10
  string ""                                       # 11
  string ""                                       # 12
  string ""                                       # 13
  string ""                                       # 14
  string ""                                       # 15
  string ""                                       # 16
  string ""                                       # 17
  string ""                                       # 18
  string ""                                       # 19
  string ""                                       # 20
  string ""                                       # 21
  string ""                                       # 22
  string ""                                       # 23
  string ""                                       # 24
  string ""                                       # 25
  string ""                                       # 26
  string ""                                       # 27
  string ""                                       # 28
  string ""                                       # 29
  string ""                                       # 30
  string ""                                       # 31
  string ""                                       # 32
  string "Long"                                       # 33 a long trade
  string "Short"                                       # 34 a short trade
  string ""                                       # 35
  string ""                                       # 36
  string ""                                       # 37
  string ""                                       # 38
  string ""                                       # 39
  string ""                                       # 40
  string ""                                       # 41
  string ""                                       # 42
  string ""                                       # 43
  string ""                                       # 44
  string ""                                       # 45
  string ""                                       # 46
  string ""                                       # 47
  string ""                                       # 48
  string ""                                       # 49
  string ""                                       # 50
  string ""                                       # 51
  string ""                                       # 52
  string ""                                       # 53
  string ""                                       # 54
  string ""                                       # 55
  string ""                                       # 56
  string ""                                       # 57
  string ""                                       # 58
  string ""                                       # 59
  string ""                                       # 60
  string ""                                       # 61
  string ""                                       # 62
  string ""                                       # 63
  string ""                                       # 64
  string ""                                       # 65
  string ""                                       # 66
  string ""                                       # 67
  string ""                                       # 68
  string ""                                       # 69
  string ""                                       # 70
  string ""                                       # 71
  string ""                                       # 72
  string ""                                       # 73
  string ""                                       # 74
  string ""                                       # 75
  string ""                                       # 76
  string ""                                       # 77
  string ""                                       # 78
  string ""                                       # 79
  string ""                                       # 80
  string ""                                       # 81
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
