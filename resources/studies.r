# Line names of the market-breadth chart styles (STR# 1999), shown by the legend. The pane
# studies' line names, STR# 2000 + kind, are in charts.r beside the chart texts.

# 1-2 advance-decline and its average, 3 up minus down volume (its period and ")" follow),
# 4-5 TRIN and its average, 6-7 McClellan oscillator and summation index.
resource 'STR#' 1999 "Breadth lines"
  string "A-D"
  string "A-D MA"
  string "AV-DV MA ("
  string "TRIN"
  string "TRIN MA"
  string "Osc"
  string "Sum"
end

# Candle-pattern names by pattern code (item n names code n; 15, 25, 27 and 28 are not
# used), shown by the live alerts and the reports; item 29 when a bar has no pattern.
resource 'STR#' 208 "Candle patterns"
  strings "candlepatterns.txt"
  string "No pattern"
end
