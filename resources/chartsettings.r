# The chart-settings dialog of a chart (139) and the default studies of new charts by
# periodicity (140). Item numbers are what the dialogs' code reads; labels are free.

resource 'DITL' 139 "Chart settings" purgeable
  i16 103
  u32 0                 # 1
  rect 486 600 506 680
  u8 4
  pstring "OK"
  align 2
  u32 0                 # 2
  rect 486 470 506 590
  u8 4
  pstring "OK & Store"
  align 2
  u32 0                 # 3
  rect 486 380 506 460
  u8 4
  pstring "Cancel"
  align 2
  u32 0                 # 4
  rect 8 10 24 180
  u8 136
  pstring "Lower panes"
  align 2
  u32 0                 # 5
  rect 28 10 46 180
  u8 5
  pstring "Stochastics"
  align 2
  u32 0                 # 6
  rect 48 10 66 180
  u8 5
  pstring "RSI"
  align 2
  u32 0                 # 7
  rect 68 10 86 180
  u8 5
  pstring "KSI"
  align 2
  u32 0                 # 8
  rect 88 10 106 180
  u8 5
  pstring "DMI"
  align 2
  u32 0                 # 9
  rect 108 10 126 180
  u8 5
  pstring "Rate of Change"
  align 2
  u32 0                 # 10
  rect 128 10 146 180
  u8 5
  pstring "MACD"
  align 2
  u32 0                 # 11
  rect 148 10 166 180
  u8 5
  pstring "CCI"
  align 2
  u32 0                 # 12
  rect 168 10 186 180
  u8 5
  pstring "KMI"
  align 2
  u32 0                 # 13
  rect 188 10 206 180
  u8 5
  pstring "Williams A/D"
  align 2
  u32 0                 # 14
  rect 208 10 226 180
  u8 5
  pstring "Williams %R"
  align 2
  u32 0                 # 15
  rect 228 10 246 180
  u8 5
  pstring "Ultimate Oscillator"
  align 2
  u32 0                 # 16
  rect 248 10 266 180
  u8 5
  pstring "Volume"
  align 2
  u32 0                 # 17
  rect 268 10 286 180
  u8 5
  pstring "Volume Accumulation"
  align 2
  u32 0                 # 18
  rect 288 10 306 180
  u8 5
  pstring "On-Balance Volume"
  align 2
  u32 0                 # 19
  rect 308 10 326 180
  u8 5
  pstring "Force Index"
  align 2
  u32 0                 # 20
  rect 328 10 346 180
  u8 5
  pstring "TRIX"
  align 2
  u32 0                 # 21
  rect 348 10 366 180
  u8 5
  pstring "True Range"
  align 2
  u32 0                 # 22
  rect 28 190 46 380
  u8 5
  pstring "Automatic Lines"
  align 2
  u32 0                 # 23
  rect 48 190 66 380
  u8 5
  pstring "Moving Averages"
  align 2
  u32 0                 # 24
  rect 68 190 86 380
  u8 5
  pstring "Regression Channel"
  align 2
  u32 0                 # 25
  rect 88 190 106 380
  u8 5
  pstring "Fibonacci Fans"
  align 2
  u32 0                 # 26
  rect 168 190 186 380
  u8 5
  pstring "Gann Angles"
  align 2
  u32 0                 # 27
  rect 208 190 226 380
  u8 5
  pstring "Key Reversals"
  align 2
  u32 0                 # 28
  rect 228 190 246 380
  u8 5
  pstring "Volatility Bands"
  align 2
  u32 0                 # 29
  rect 248 190 266 380
  u8 5
  pstring "Percent Bands"
  align 2
  u32 0                 # 30
  rect 268 190 286 380
  u8 5
  pstring "Parabolic SAR"
  align 2
  u32 0                 # 31
  rect 288 190 306 380
  u8 5
  pstring "Speed Lines"
  align 2
  u32 0                 # 32
  rect 308 190 326 380
  u8 5
  pstring "Trident"
  align 2
  u32 0                 # 33
  rect 108 204 126 380
  u8 5
  pstring "Fibonacci Time Zones"
  align 2
  u32 0                 # 34
  rect 128 204 146 380
  u8 5
  pstring "Fibonacci Arcs"
  align 2
  u32 0                 # 35
  rect 148 204 166 380
  u8 5
  pstring "Fibonacci Retracements"
  align 2
  u32 0                 # 36
  rect 188 204 206 380
  u8 5
  pstring "Gann Grid"
  align 2
  u32 0                 # 37
  rect 328 190 346 380
  u8 5
  pstring "Keltner Channel"
  align 2
  u32 0                 # 38
  rect 28 535 44 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 39
  rect 28 583 44 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 40
  rect 28 631 44 671
  u8 16
  pstring ""
  align 2
  u32 0                 # 41
  rect 46 535 62 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 42
  rect 46 583 62 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 43
  rect 64 535 80 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 44
  rect 64 583 80 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 45
  rect 82 535 98 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 46
  rect 100 535 116 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 47
  rect 100 583 116 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 48
  rect 118 535 134 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 49
  rect 118 583 134 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 50
  rect 118 631 134 671
  u8 16
  pstring ""
  align 2
  u32 0                 # 51
  rect 136 535 152 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 52
  rect 136 583 152 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 53
  rect 154 535 170 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 54
  rect 172 535 188 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 55
  rect 172 583 188 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 56
  rect 190 535 206 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 57
  rect 208 535 224 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 58
  rect 226 535 242 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 59
  rect 244 535 260 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 60
  rect 262 535 278 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 61
  rect 262 583 278 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 62
  rect 262 631 278 671
  u8 16
  pstring ""
  align 2
  u32 0                 # 63
  rect 280 535 296 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 64
  rect 298 535 314 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 65
  rect 316 535 332 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 66
  rect 334 535 350 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 67
  rect 334 583 350 623
  u8 16
  pstring ""
  align 2
  u32 0                 # 68
  rect 334 631 350 671
  u8 16
  pstring ""
  align 2
  u32 0                 # 69
  rect 8 190 24 380
  u8 136
  pstring "Price overlays"
  align 2
  u32 0                 # 70
  rect 388 535 404 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 71
  rect 406 535 422 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 72
  rect 424 535 444 625
  u8 7
  u8 2
  i16 607
  u32 0                 # 73
  rect 29 395 45 530
  u8 136
  pstring "Stochastics"
  align 2
  u32 0                 # 74
  rect 47 395 63 530
  u8 136
  pstring "RSI"
  align 2
  u32 0                 # 75
  rect 65 395 81 530
  u8 136
  pstring "KSI"
  align 2
  u32 0                 # 76
  rect 83 395 99 530
  u8 136
  pstring "DMI"
  align 2
  u32 0                 # 77
  rect 101 395 117 530
  u8 136
  pstring "Rate of Change"
  align 2
  u32 0                 # 78
  rect 119 395 135 530
  u8 136
  pstring "MACD"
  align 2
  u32 0                 # 79
  rect 137 395 153 530
  u8 136
  pstring "CCI"
  align 2
  u32 0                 # 80
  rect 448 395 468 625
  u8 7
  u8 2
  i16 608
  u32 0                 # 81
  rect 368 10 386 180
  u8 5
  pstring "KRay"
  align 2
  u32 0                 # 82
  rect 388 10 406 180
  u8 5
  pstring "Bull & Bear Power"
  align 2
  u32 0                 # 83
  rect 408 10 426 180
  u8 5
  pstring "Average True Range"
  align 2
  u32 0                 # 84
  rect 348 190 366 380
  u8 5
  pstring "Donchian Channel"
  align 2
  u32 0                 # 85
  rect 352 535 368 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 86
  rect 370 535 386 575
  u8 16
  pstring ""
  align 2
  u32 0                 # 87
  rect 155 395 171 530
  u8 136
  pstring "Williams %R"
  align 2
  u32 0                 # 88
  rect 173 395 189 530
  u8 136
  pstring "TRIX"
  align 2
  u32 0                 # 89
  rect 191 395 207 530
  u8 136
  pstring "Volume average"
  align 2
  u32 0                 # 90
  rect 424 630 444 720
  u8 7
  u8 2
  i16 607
  u32 0                 # 91
  rect 448 630 468 720
  u8 7
  u8 2
  i16 607
  u32 0                 # 92
  rect 209 395 225 530
  u8 136
  pstring "Volume Accumulation"
  align 2
  u32 0                 # 93
  rect 227 395 243 530
  u8 136
  pstring "OBV average"
  align 2
  u32 0                 # 94
  rect 245 395 261 530
  u8 136
  pstring "Force Index"
  align 2
  u32 0                 # 95
  rect 263 395 279 530
  u8 136
  pstring "Automatic Lines"
  align 2
  u32 0                 # 96
  rect 281 395 297 530
  u8 136
  pstring "Regression width"
  align 2
  u32 0                 # 97
  rect 299 395 315 530
  u8 136
  pstring "Volatility width"
  align 2
  u32 0                 # 98
  rect 317 395 333 530
  u8 136
  pstring "Percent bands"
  align 2
  u32 0                 # 99
  rect 335 395 351 530
  u8 136
  pstring "Moving Averages"
  align 2
  u32 0                 # 100
  rect 353 395 369 530
  u8 136
  pstring "Donchian period"
  align 2
  u32 0                 # 101
  rect 371 395 387 530
  u8 136
  pstring "ATR period"
  align 2
  u32 0                 # 102
  rect 389 395 405 530
  u8 136
  pstring "Bar spacing"
  align 2
  u32 0                 # 103
  rect 407 395 423 530
  u8 136
  pstring "Right margin"
  align 2
  u32 0                 # 104
  rect 427 395 443 530
  u8 136
  pstring "Average types"
  align 2
end

resource 'DLOG' 139 "Chart settings" purgeable
  rect 40 40 556 770
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 139
  pstring "Chart Settings"
  align 2
end

resource 'DITL' 140 "Default studies" purgeable
  i16 48
  u32 0                 # 1
  rect 446 520 466 600
  u8 4
  pstring "OK"
  align 2
  u32 0                 # 2
  rect 446 430 466 510
  u8 4
  pstring "Cancel"
  align 2
  u32 0                 # 3
  rect 10 10 26 250
  u8 136
  pstring "Studies of new charts:"
  align 2
  u32 0                 # 4
  rect 8 300 28 480
  u8 7
  u8 2
  i16 605
  u32 0                 # 5
  rect 58 10 76 200
  u8 5
  pstring "Stochastics"
  align 2
  u32 0                 # 6
  rect 76 10 94 200
  u8 5
  pstring "RSI"
  align 2
  u32 0                 # 7
  rect 94 10 112 200
  u8 5
  pstring "KSI"
  align 2
  u32 0                 # 8
  rect 112 10 130 200
  u8 5
  pstring "DMI"
  align 2
  u32 0                 # 9
  rect 130 10 148 200
  u8 5
  pstring "Rate of Change"
  align 2
  u32 0                 # 10
  rect 148 10 166 200
  u8 5
  pstring "MACD"
  align 2
  u32 0                 # 11
  rect 166 10 184 200
  u8 5
  pstring "CCI"
  align 2
  u32 0                 # 12
  rect 184 10 202 200
  u8 5
  pstring "KMI"
  align 2
  u32 0                 # 13
  rect 202 10 220 200
  u8 5
  pstring "Williams A/D"
  align 2
  u32 0                 # 14
  rect 220 10 238 200
  u8 5
  pstring "Williams %R"
  align 2
  u32 0                 # 15
  rect 238 10 256 200
  u8 5
  pstring "Ultimate Oscillator"
  align 2
  u32 0                 # 16
  rect 256 10 274 200
  u8 5
  pstring "Volume"
  align 2
  u32 0                 # 17
  rect 274 10 292 200
  u8 5
  pstring "Volume Accumulation"
  align 2
  u32 0                 # 18
  rect 292 10 310 200
  u8 5
  pstring "On-Balance Volume"
  align 2
  u32 0                 # 19
  rect 310 10 328 200
  u8 5
  pstring "Force Index"
  align 2
  u32 0                 # 20
  rect 328 10 346 200
  u8 5
  pstring "TRIX"
  align 2
  u32 0                 # 21
  rect 346 10 364 200
  u8 5
  pstring "True Range"
  align 2
  u32 0                 # 22
  rect 364 10 382 200
  u8 5
  pstring "KRay"
  align 2
  u32 0                 # 23
  rect 382 10 400 200
  u8 5
  pstring "Bull & Bear Power"
  align 2
  u32 0                 # 24
  rect 400 10 418 200
  u8 5
  pstring "Average True Range"
  align 2
  u32 0                 # 25
  rect 58 220 76 420
  u8 5
  pstring "Automatic Lines"
  align 2
  u32 0                 # 26
  rect 76 220 94 420
  u8 5
  pstring "Moving Averages"
  align 2
  u32 0                 # 27
  rect 94 220 112 420
  u8 5
  pstring "Regression Channel"
  align 2
  u32 0                 # 28
  rect 112 220 130 420
  u8 5
  pstring "Fibonacci Fans"
  align 2
  u32 0                 # 29
  rect 184 220 202 420
  u8 5
  pstring "Gann Angles"
  align 2
  u32 0                 # 30
  rect 220 220 238 420
  u8 5
  pstring "Key Reversals"
  align 2
  u32 0                 # 31
  rect 238 220 256 420
  u8 5
  pstring "Volatility Bands"
  align 2
  u32 0                 # 32
  rect 256 220 274 420
  u8 5
  pstring "Percent Bands"
  align 2
  u32 0                 # 33
  rect 274 220 292 420
  u8 5
  pstring "Parabolic SAR"
  align 2
  u32 0                 # 34
  rect 292 220 310 420
  u8 5
  pstring "Speed Lines"
  align 2
  u32 0                 # 35
  rect 310 220 328 420
  u8 5
  pstring "Trident"
  align 2
  u32 0                 # 36
  rect 328 220 346 420
  u8 5
  pstring "Keltner Channel"
  align 2
  u32 0                 # 37
  rect 346 220 364 420
  u8 5
  pstring "Donchian Channel"
  align 2
  u32 0                 # 38
  rect 364 220 382 420
  u8 5
  pstring "Cycles"
  align 2
  u32 0                 # 39
  rect 38 10 54 200
  u8 136
  pstring "Lower panes"
  align 2
  u32 0                 # 40
  rect 38 220 54 420
  u8 136
  pstring "Price overlays"
  align 2
  u32 0                 # 41
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 42
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 43
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 44
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0                 # 45
  rect 130 234 148 420
  u8 5
  pstring "Fibonacci Time Zones"
  align 2
  u32 0                 # 46
  rect 148 234 166 420
  u8 5
  pstring "Fibonacci Arcs"
  align 2
  u32 0                 # 47
  rect 166 234 184 420
  u8 5
  pstring "Fibonacci Retracements"
  align 2
  u32 0                 # 48
  rect 202 234 220 420
  u8 5
  pstring "Gann Grid"
  align 2
  u32 0                 # 49
  rect 382 220 400 420
  u8 5
  pstring "Candle Patterns"
  align 2
end

resource 'DLOG' 140 "Default studies" purgeable
  rect 60 60 540 680
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 140
  pstring "Default Studies"
  align 2
end
