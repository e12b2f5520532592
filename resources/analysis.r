# The analysis tools: the calculator, option chains, screening and the audit dialogs, with
# their pop-up menus, defaults and alerts.

# Calculator: 2-5 the four calculations, 6 clear, 8-10 the fields, 11 the results.

resource 'DLOG' 402 "Calculator" purgeable
  rect 60 80 360 420
  i16 4
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 402
  pstring "Calculator"
  align 2
end

resource 'DITL' 402 "Calculator" purgeable
  i16 10
  u32 0
  rect 268 260 288 330
  u8 4
  pstring "Close"
  align 2
  u32 0
  rect 56 10 76 70
  u8 4
  pstring "Days"
  align 2
  u32 0
  rect 56 76 76 146
  u8 4
  pstring "Retrace"
  align 2
  u32 0
  rect 56 152 76 222
  u8 4
  pstring "Count ±"
  align 2
  u32 0
  rect 56 228 76 288
  u8 4
  pstring "Stats"
  align 2
  u32 0
  rect 268 180 288 250
  u8 4
  pstring "Clear"
  align 2
  u32 0
  rect 8 12 24 330
  u8 136
  pstring "Dates, prices, days or percents (end with %)"
  align 2
  u32 0
  rect 32 12 48 108
  u8 16
  pstring ""
  align 2
  u32 0
  rect 32 122 48 218
  u8 16
  pstring ""
  align 2
  u32 0
  rect 32 232 48 328
  u8 16
  pstring ""
  align 2
  u32 0
  rect 88 12 262 328
  u8 8
  pstring ""
  align 2
end

# Option chains: 19 calls or puts, 21-65 the ladder of five strikes, 66-71 the inputs,
# 74 the expiration month, 75 historical or implied volatility.

resource 'DLOG' 403 "Option chains" purgeable
  rect 50 40 440 600
  i16 4
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 403
  pstring "Option Chains"
  align 2
end

resource 'DITL' 403 "Option chains" purgeable
  i16 74
  u32 0
  rect 356 450 376 540
  u8 4
  pstring "Calculate"
  align 2
  u32 0
  rect 40 10 56 104
  u8 136
  pstring "Strike"
  align 2
  u32 0
  rect 66 10 82 104
  u8 136
  pstring "Model value"
  align 2
  u32 0
  rect 92 10 108 104
  u8 136
  pstring "Market price"
  align 2
  u32 0
  rect 118 10 134 104
  u8 136
  pstring "At target"
  align 2
  u32 0
  rect 144 10 160 104
  u8 136
  pstring "+1 point"
  align 2
  u32 0
  rect 170 10 186 104
  u8 136
  pstring "2nd point"
  align 2
  u32 0
  rect 196 10 212 104
  u8 136
  pstring "Decay a day"
  align 2
  u32 0
  rect 222 10 238 104
  u8 136
  pstring "Doubles at"
  align 2
  u32 0
  rect 248 10 264 104
  u8 136
  pstring "Chance %"
  align 2
  u32 0
  rect 290 10 306 52
  u8 136
  pstring "Price"
  align 2
  u32 0
  rect 290 140 306 184
  u8 136
  pstring "Target"
  align 2
  u32 0
  rect 290 274 306 326
  u8 136
  pstring "Expires"
  align 2
  u32 0
  rect 290 430 306 466
  u8 136
  pstring "Days"
  align 2
  u32 0
  rect 320 10 336 92
  u8 136
  pstring "What-if date"
  align 2
  u32 0
  rect 320 186 336 232
  u8 136
  pstring "Rate %"
  align 2
  u32 0
  rect 320 296 336 420
  u8 136
  pstring "Chance of target %"
  align 2
  u32 0
  rect 10 10 26 44
  u8 136
  pstring "Side"
  align 2
  u32 0
  rect 8 48 28 150
  u8 7
  u8 2
  i16 4031
  align 2
  u32 0
  rect 320 426 336 520
  u8 8
  pstring ""
  align 2
  u32 0
  rect 40 114 56 188
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 200 56 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 286 56 360
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 372 56 446
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 458 56 532
  u8 16
  pstring ""
  align 2
  u32 0
  rect 66 114 82 188
  u8 8
  pstring ""
  align 2
  u32 0
  rect 66 200 82 274
  u8 8
  pstring ""
  align 2
  u32 0
  rect 66 286 82 360
  u8 8
  pstring ""
  align 2
  u32 0
  rect 66 372 82 446
  u8 8
  pstring ""
  align 2
  u32 0
  rect 66 458 82 532
  u8 8
  pstring ""
  align 2
  u32 0
  rect 92 114 108 188
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 200 108 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 286 108 360
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 372 108 446
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 458 108 532
  u8 16
  pstring ""
  align 2
  u32 0
  rect 118 114 134 188
  u8 8
  pstring ""
  align 2
  u32 0
  rect 118 200 134 274
  u8 8
  pstring ""
  align 2
  u32 0
  rect 118 286 134 360
  u8 8
  pstring ""
  align 2
  u32 0
  rect 118 372 134 446
  u8 8
  pstring ""
  align 2
  u32 0
  rect 118 458 134 532
  u8 8
  pstring ""
  align 2
  u32 0
  rect 144 114 160 188
  u8 8
  pstring ""
  align 2
  u32 0
  rect 144 200 160 274
  u8 8
  pstring ""
  align 2
  u32 0
  rect 144 286 160 360
  u8 8
  pstring ""
  align 2
  u32 0
  rect 144 372 160 446
  u8 8
  pstring ""
  align 2
  u32 0
  rect 144 458 160 532
  u8 8
  pstring ""
  align 2
  u32 0
  rect 170 114 186 188
  u8 8
  pstring ""
  align 2
  u32 0
  rect 170 200 186 274
  u8 8
  pstring ""
  align 2
  u32 0
  rect 170 286 186 360
  u8 8
  pstring ""
  align 2
  u32 0
  rect 170 372 186 446
  u8 8
  pstring ""
  align 2
  u32 0
  rect 170 458 186 532
  u8 8
  pstring ""
  align 2
  u32 0
  rect 196 114 212 188
  u8 8
  pstring ""
  align 2
  u32 0
  rect 196 200 212 274
  u8 8
  pstring ""
  align 2
  u32 0
  rect 196 286 212 360
  u8 8
  pstring ""
  align 2
  u32 0
  rect 196 372 212 446
  u8 8
  pstring ""
  align 2
  u32 0
  rect 196 458 212 532
  u8 8
  pstring ""
  align 2
  u32 0
  rect 222 114 238 188
  u8 8
  pstring ""
  align 2
  u32 0
  rect 222 200 238 274
  u8 8
  pstring ""
  align 2
  u32 0
  rect 222 286 238 360
  u8 8
  pstring ""
  align 2
  u32 0
  rect 222 372 238 446
  u8 8
  pstring ""
  align 2
  u32 0
  rect 222 458 238 532
  u8 8
  pstring ""
  align 2
  u32 0
  rect 248 114 264 188
  u8 8
  pstring ""
  align 2
  u32 0
  rect 248 200 264 274
  u8 8
  pstring ""
  align 2
  u32 0
  rect 248 286 264 360
  u8 8
  pstring ""
  align 2
  u32 0
  rect 248 372 264 446
  u8 8
  pstring ""
  align 2
  u32 0
  rect 248 458 264 532
  u8 8
  pstring ""
  align 2
  u32 0
  rect 290 56 306 128
  u8 16
  pstring ""
  align 2
  u32 0
  rect 290 188 306 262
  u8 16
  pstring ""
  align 2
  u32 0
  rect 290 330 306 418
  u8 16
  pstring ""
  align 2
  u32 0
  rect 290 470 306 520
  u8 16
  pstring ""
  align 2
  u32 0
  rect 320 96 336 174
  u8 16
  pstring ""
  align 2
  u32 0
  rect 320 236 336 282
  u8 16
  pstring ""
  align 2
  u32 0
  rect 10 170 26 218
  u8 136
  pstring "Month"
  align 2
  u32 0
  rect 10 346 26 410
  u8 136
  pstring "Volatility"
  align 2
  u32 0
  rect 8 220 28 330
  u8 7
  u8 2
  i16 4032
  align 2
  u32 0
  rect 8 412 28 550
  u8 7
  u8 2
  i16 4033
  align 2
end

resource 'CNTL' 4031 "Option side"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 4031
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 4032 "Expiration month"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 4032
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 4033 "Volatility source"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 4033
  i16 1008
  i32 0
  pstring ""
end

resource 'MENU' 4031 "Side"
  i16 4031
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000007
  pstring "Side"
  pstring "Calls"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Puts"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 4032 "Month"
  i16 4032
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00001FFF
  pstring "Month"
  pstring "January"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "February"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "March"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "April"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "May"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "June"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "July"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "August"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "September"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "October"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "November"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "December"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 4033 "Volatility"
  i16 4033
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000007
  pstring "Volatility"
  pstring "Historical"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Implied"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

# Screening: 4 the field, 5 the comparison, 6 and 7 the values, 8 and 9 the comparison's texts.

resource 'DLOG' 294 "Screening" purgeable
  rect 80 80 280 460
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 294
  pstring "Screening"
  align 2
end

resource 'DITL' 294 "Screening" purgeable
  i16 9
  u32 0
  rect 164 290 184 360
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 164 200 184 270
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 16 26 360
  u8 136
  pstring "Keep the securities whose"
  align 2
  u32 0
  rect 34 16 54 236
  u8 7
  u8 2
  i16 2941
  align 2
  u32 0
  rect 34 244 54 364
  u8 7
  u8 2
  i16 2942
  align 2
  u32 0
  rect 74 64 90 140
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 212 90 288
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 16 90 58
  u8 136
  pstring ""
  align 2
  u32 0
  rect 74 150 90 206
  u8 136
  pstring ""
  align 2
  u32 0
  rect 104 16 150 364
  u8 136
  pstring "The list keeps the securities that pass, ranked by the field, as an unsaved list."
  align 2
end

resource 'CNTL' 2941 "Screening field"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2941
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2942 "Screening comparison"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2942
  i16 1008
  i32 0
  pstring ""
end

resource 'MENU' 2941 "Field"
  i16 2941
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x3FFFFFFF
  pstring "Field"
  pstring "Stochastic %K"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "RSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "ADX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rate of Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "MACD Histogram"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "CCI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KMI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Williams %R"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "TRIX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "True Range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volatility"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Channel Position"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rating"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Top Ten Score"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Top Ten Rank"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Last"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Net Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent of Year High"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Percent of Year Low"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Year Range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open Interest"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume Change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Average Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume to Average"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Last Screen Value"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Any Rank Value"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 2942 "Comparison"
  i16 2942
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000007F
  pstring "Comparison"
  pstring "Outside a band"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Inside a band"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Above"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Below"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Equal to"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Not equal to"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'STR#' 203 "Screening defaults"
  string "80"
  string "20"
  string "70"
  string "30"
  string "70"
  string "30"
  string "40"
  string "20"
  string "10"
  string "-10"
  string "0"
  string "0"
  string "100"
  string "-100"
  string "70"
  string "30"
  string "-20"
  string "-80"
  string "0"
  string "0"
  string "1"
  string "0"
  string "50"
  string "10"
  string "80"
  string "20"
  string "80"
  string "20"
end

# Audit of one security: 4-6 the time frames, 7-9 increment, point value and commission, 10
# the value of 20 increments, 11 the chart's increment, 12 and 13 the switches, 14 pivot levels.

resource 'DLOG' 206 "Audit" purgeable
  rect 70 90 350 490
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 206
  pstring "Audit Settings"
  align 2
end

resource 'DITL' 206 "Audit" purgeable
  i16 20
  u32 0
  rect 244 316 264 386
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 244 226 264 296
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 244 136 264 206
  u8 4
  pstring "Skip"
  align 2
  u32 0
  rect 14 180 30 210
  u8 16
  pstring ""
  align 2
  u32 0
  rect 14 226 30 256
  u8 16
  pstring ""
  align 2
  u32 0
  rect 14 272 30 302
  u8 16
  pstring ""
  align 2
  u32 0
  rect 44 180 60 256
  u8 16
  pstring ""
  align 2
  u32 0
  rect 74 180 90 256
  u8 16
  pstring ""
  align 2
  u32 0
  rect 104 180 120 256
  u8 16
  pstring ""
  align 2
  u32 0
  rect 134 180 150 300
  u8 8
  pstring ""
  align 2
  u32 0
  rect 44 330 60 390
  u8 8
  pstring ""
  align 2
  u32 0
  rect 164 16 182 200
  u8 5
  pstring "Audit this security"
  align 2
  u32 0
  rect 164 210 182 390
  u8 5
  pstring "Audit option"
  align 2
  u32 0
  rect 198 120 218 300
  u8 7
  u8 2
  i16 2061
  align 2
  u32 0
  rect 14 16 30 170
  u8 136
  pstring "Time frames (5-52)"
  align 2
  u32 0
  rect 44 16 60 170
  u8 136
  pstring "Increment"
  align 2
  u32 0
  rect 74 16 90 170
  u8 136
  pstring "Point value"
  align 2
  u32 0
  rect 104 16 120 170
  u8 136
  pstring "Commission"
  align 2
  u32 0
  rect 134 16 150 176
  u8 136
  pstring "Value of 20 increments"
  align 2
  u32 0
  rect 44 270 60 326
  u8 136
  pstring "Chart"
  align 2
  u32 0
  rect 200 16 216 116
  u8 136
  pstring "Pivot levels"
  align 2
end

resource 'CNTL' 2061 "Pivot levels"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2061
  i16 1008
  i32 0
  pstring ""
end

resource 'MENU' 2061 "Pivot levels"
  i16 2061
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000000F
  pstring "Pivot levels"
  pstring "None"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Pivot and four levels"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Three more levels"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

# Automatic audit: 1 and 3 leave, 2 runs, 5 a check box, 6 the audit option, 7 pivot levels.

resource 'DLOG' 136 "Automatic audit" purgeable
  rect 80 90 300 470
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 136
  pstring "Automatic Audit"
  align 2
end

resource 'DITL' 136 "Automatic audit" purgeable
  i16 8
  u32 0
  rect 180 200 200 270
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 180 290 200 360
  u8 4
  pstring "Audit"
  align 2
  u32 0
  rect 180 110 200 180
  u8 4
  pstring "Close"
  align 2
  u32 0
  rect 10 16 58 364
  u8 136
  pstring "Audits the trading-test settings of each stock, future, index, fund and spread of the list, once through the list."
  align 2
  u32 0
  rect 66 16 84 300
  u8 5
  pstring "Report changes only"
  align 2
  u32 0
  rect 96 120 116 330
  u8 7
  u8 2
  i16 1361
  align 2
  u32 0
  rect 128 120 148 330
  u8 7
  u8 2
  i16 2061
  align 2
  u32 0
  rect 98 16 114 116
  u8 136
  pstring "Audit"
  align 2
  u32 0
  rect 130 16 146 116
  u8 136
  pstring "Pivot levels"
  align 2
end

resource 'CNTL' 1361 "Audit option"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 1361
  i16 1008
  i32 0
  pstring ""
end

resource 'MENU' 1361 "Audit option"
  i16 1361
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000000F
  pstring "Audit option"
  pstring "All settings"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Time frames"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Money values"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

# Ranked by analysis values that are older than the list's newest bar.

resource 'ALRT' 310 "Analysis out of date" purgeable
  rect 90 110 200 470
  i16 310
  u16 0x4444
end

resource 'DITL' 310 "Analysis out of date" purgeable
  i16 1
  u32 0
  rect 76 270 96 340
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 10 74 66 340
  u8 136
  pstring "Some securities were not analysed since their newest bar: run the Master Analysis for current rankings."
  align 2
end

resource 'STR#' 138 "Security kinds"
  string "Stock"
  string "Future"
  string "Fut Option"
  string "Index"
  string "Fund"
  string "Option"
  string "Market"
  string "No Bars"
  string "Spread"
end

# Number texts: item 8 the money format (a pattern that has a value, grouped with the user's separators).

resource 'STR#' 130 "Number texts"
  string ""
  string ""
  string ""
  string ""
  string ""
  string ""
  string ""
  string "#,##0.00"
end
