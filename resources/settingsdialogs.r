# The settings dialogs of the Edit menu: study parameters (132), chart display (137), general
# preferences (335), market view (142) and colours (500), with their pop-up menus. The code
# relies on the item numbers, not on the places.

resource 'MENU' 605 "Periodicity"
  i16 605
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00007DEF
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
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "5 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "15 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "30 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "60 Minutes"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "-"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tick"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "1 Minute"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Period 12"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Period 13"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Period 14"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

# The display dialog shows these in place of items 11 to 13 of menu 605 (and drops item 14).
resource 'STR#' 605 "Display periods"
  string "1 Minute Bars"
  string "Period 12 Bars"
  string "Period 13 Bars"
end

resource 'MENU' 606 "Chart Style"
  i16 606
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000001F
  pstring "Chart Style"
  pstring "Bars"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Candles"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Close Line"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Point & Figure"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 607 "Average Type"
  i16 607
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000000F
  pstring "Average Type"
  pstring "Simple"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Exponential"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Weighted"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 608 "Price Field"
  i16 608
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000001F
  pstring "Price Field"
  pstring "Close"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Close, Low, High"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Typical Price"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 609 "Text Size"
  i16 609
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000001F
  pstring "Text Size"
  pstring "9 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "10 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "12 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "14 Point"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

# Menu 610 is the security dialog's stored-data periodicity.
resource 'MENU' 612 "Shift Unit"
  i16 612
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000007F
  pstring "Shift Unit"
  pstring "1 Bar"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "2 Bars"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "3 Bars"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "4 Bars"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "5 Bars"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "6 Bars"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'MENU' 611 "Study Option"
  i16 611
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000000F
  pstring "Study Option"
  pstring "Option 1"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Option 2"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Option 3"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 605 "Periodicity"
  rect 0 0 20 180
  i16 1
  u8 1
  u8 0
  i16 0
  i16 605
  i16 1008
  i32 0
  pstring "Period:"
end

resource 'CNTL' 606 "Chart style"
  rect 0 0 20 180
  i16 1
  u8 1
  u8 0
  i16 0
  i16 606
  i16 1008
  i32 0
  pstring "Style:"
end

resource 'CNTL' 607 "Average type"
  rect 0 0 20 130
  i16 1
  u8 1
  u8 0
  i16 0
  i16 607
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 608 "Price field"
  rect 0 0 20 130
  i16 1
  u8 1
  u8 0
  i16 0
  i16 608
  i16 1008
  i32 0
  pstring "Price:"
end

resource 'CNTL' 609 "Text size"
  rect 0 0 20 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 609
  i16 1008
  i32 0
  pstring "Chart text:"
end

resource 'CNTL' 612 "Shift unit"
  rect 0 0 20 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 612
  i16 1008
  i32 0
  pstring "Shift by:"
end

resource 'CNTL' 611 "Study option"
  rect 0 0 20 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 611
  i16 1008
  i32 0
  pstring ""
end

resource 'DLOG' 132 "Study parameters" purgeable
  rect 40 40 506 760
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 132
  pstring "Study Parameters: "
  align 2
end

resource 'DITL' 132 "Study parameters" purgeable
  i16 66
  u32 0
  rect 436 440 456 510
  u8 4
  pstring "Next"
  align 2
  u32 0
  rect 436 600 456 670
  u8 4
  pstring "Done"
  align 2
  u32 0
  rect 436 520 456 590
  u8 4
  pstring "All"
  align 2
  u32 0
  rect 10 20 30 200
  u8 7
  u8 2
  i16 605
  u32 0
  rect 10 220 30 400
  u8 7
  u8 2
  i16 606
  u32 0
  rect 436 360 456 430
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 45 160 61 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 45 215 61 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 45 270 61 315
  u8 16
  pstring ""
  align 2
  u32 0
  rect 75 160 91 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 75 215 91 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 105 160 121 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 105 215 121 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 135 160 151 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 165 160 181 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 165 215 181 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 165 270 181 315
  u8 16
  pstring ""
  align 2
  u32 0
  rect 195 160 211 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 195 215 211 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 225 160 241 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 225 215 241 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 255 160 271 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 285 160 301 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 285 215 301 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 315 160 331 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 345 160 361 205
  u8 16
  pstring ""
  align 2
  u32 0
  rect 45 500 61 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 75 500 91 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 105 500 121 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 135 500 151 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 165 500 181 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 195 500 211 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 195 555 211 600
  u8 16
  pstring ""
  align 2
  u32 0
  rect 195 610 211 655
  u8 16
  pstring ""
  align 2
  u32 0
  rect 225 500 241 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 225 555 241 600
  u8 16
  pstring ""
  align 2
  u32 0
  rect 225 610 241 655
  u8 16
  pstring ""
  align 2
  u32 0
  rect 255 500 271 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 394 360 414 520
  u8 7
  u8 2
  i16 608
  u32 0
  rect 368 360 388 470
  u8 7
  u8 2
  i16 607
  u32 0
  rect 285 500 301 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 315 500 331 545
  u8 16
  pstring ""
  align 2
  u32 0
  rect 46 20 62 150
  u8 8
  pstring "Stochastics"
  align 2
  u32 0
  rect 76 20 92 150
  u8 8
  pstring "RSI"
  align 2
  u32 0
  rect 106 20 122 150
  u8 8
  pstring "KSI"
  align 2
  u32 0
  rect 136 20 152 150
  u8 8
  pstring "DMI"
  align 2
  u32 0
  rect 166 20 182 150
  u8 8
  pstring "MACD"
  align 2
  u32 0
  rect 196 20 212 150
  u8 8
  pstring "Rate of change"
  align 2
  u32 0
  rect 226 20 242 150
  u8 8
  pstring "CCI"
  align 2
  u32 0
  rect 256 20 272 150
  u8 8
  pstring "%R"
  align 2
  u32 0
  rect 286 20 302 150
  u8 8
  pstring "TRIX"
  align 2
  u32 0
  rect 316 20 332 150
  u8 8
  pstring "Volume average"
  align 2
  u32 0
  rect 346 20 362 150
  u8 8
  pstring "Volume accum."
  align 2
  u32 0
  rect 46 360 62 490
  u8 8
  pstring "OBV average"
  align 2
  u32 0
  rect 76 360 92 490
  u8 8
  pstring "Force"
  align 2
  u32 0
  rect 106 360 122 490
  u8 8
  pstring "Squares width"
  align 2
  u32 0
  rect 136 360 152 490
  u8 8
  pstring "Volatility bands"
  align 2
  u32 0
  rect 166 360 182 490
  u8 8
  pstring "Percent bands"
  align 2
  u32 0
  rect 196 360 212 490
  u8 8
  pstring "Line look-back"
  align 2
  u32 0
  rect 226 360 242 490
  u8 8
  pstring "Moving averages"
  align 2
  u32 0
  rect 256 360 272 490
  u8 8
  pstring "Keltner"
  align 2
  u32 0
  rect 286 360 302 490
  u8 8
  pstring "Donchian"
  align 2
  u32 0
  rect 316 360 332 490
  u8 8
  pstring "ATR"
  align 2
  u32 0
  rect 436 20 456 100
  u8 4
  pstring "Defaults"
  align 2
  u32 0
  rect 346 360 362 480
  u8 8
  pstring "Average types"
  align 2
  u32 0
  rect 368 475 388 585
  u8 7
  u8 2
  i16 607
  u32 0
  rect 368 590 388 700
  u8 7
  u8 2
  i16 607
end

resource 'DLOG' 137 "Chart display" purgeable
  rect 60 60 280 530
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 137
  pstring "Chart Display: "
  align 2
end

resource 'DITL' 137 "Chart display" purgeable
  i16 15
  u32 0
  rect 190 220 210 290
  u8 4
  pstring "Next"
  align 2
  u32 0
  rect 190 380 210 450
  u8 4
  pstring "Done"
  align 2
  u32 0
  rect 190 300 210 370
  u8 4
  pstring "All"
  align 2
  u32 0
  rect 10 20 30 200
  u8 7
  u8 2
  i16 605
  u32 0
  rect 10 220 30 400
  u8 7
  u8 2
  i16 606
  u32 0
  rect 190 140 210 210
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 51 160 67 230
  u8 16
  pstring ""
  align 2
  u32 0
  rect 81 160 97 230
  u8 16
  pstring ""
  align 2
  u32 0
  rect 111 160 127 230
  u8 16
  pstring ""
  align 2
  u32 0
  rect 141 160 157 230
  u8 16
  pstring ""
  align 2
  u32 0
  rect 111 20 127 150
  u8 8
  pstring "Scale top"
  align 2
  u32 0
  rect 141 20 157 150
  u8 8
  pstring "Scale bottom"
  align 2
  u32 0
  rect 111 250 157 450
  u8 8
  pstring "Type Auto for a scale that follows the prices."
  align 2
  u32 0
  rect 51 20 67 150
  u8 8
  pstring "Default Zoom"
  align 2
  u32 0
  rect 51 250 67 450
  u8 8
  pstring "Pixels a bar or boxes to reverse"
  align 2
  u32 0
  rect 81 20 97 150
  u8 8
  pstring "Grid Spacing"
  align 2
end

resource 'DLOG' 335 "General preferences" purgeable
  rect 60 60 350 480
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 335
  pstring "General Preferences"
  align 2
end

resource 'DITL' 335 "General preferences" purgeable
  i16 17
  u32 0
  rect 262 330 282 400
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 262 240 282 310
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 12 20 28 230
  u8 8
  pstring "Bars left empty at the right"
  align 2
  u32 0
  rect 12 240 28 290
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 20 60 230
  u8 7
  u8 2
  i16 606
  u32 0
  rect 66 20 86 230
  u8 7
  u8 2
  i16 609
  u32 0
  rect 92 20 112 230
  u8 7
  u8 2
  i16 612
  u32 0
  rect 118 140 138 320
  u8 7
  u8 2
  i16 611
  u32 0
  rect 144 140 164 320
  u8 7
  u8 2
  i16 611
  u32 0
  rect 170 20 190 230
  u8 7
  u8 2
  i16 605
  u32 0
  rect 200 20 218 300
  u8 5
  pstring "Adjust funds for distributions"
  align 2
  u32 0
  rect 120 20 136 135
  u8 8
  pstring "MACD"
  align 2
  u32 0
  rect 146 20 162 135
  u8 8
  pstring "Rate of change"
  align 2
  u32 0
  rect 172 240 188 400
  u8 8
  pstring "for new charts"
  align 2
  u32 0
  rect 42 240 58 400
  u8 8
  pstring "for new charts"
  align 2
  u32 0
  rect 68 240 84 400
  u8 8
  pstring "in every chart"
  align 2
  u32 0
  rect 222 20 240 300
  u8 5
  pstring "Show pivot levels"
  align 2
  u32 0
  rect 242 20 260 220
  u8 5
  pstring "An alert brings its chart forward"
  align 2
end

resource 'DLOG' 142 "Market view" purgeable
  rect 80 80 290 420
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 142
  pstring "Market View"
  align 2
end

resource 'DITL' 142 "Market view" purgeable
  i16 12
  u32 0
  rect 180 250 200 320
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 180 160 200 230
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 20 26 320
  u8 8
  pstring "Market breadth charts"
  align 2
  u32 0
  rect 36 220 52 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 64 220 80 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 220 108 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 120 220 136 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 148 220 164 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 36 20 52 210
  u8 8
  pstring "A/D line period"
  align 2
  u32 0
  rect 64 20 80 210
  u8 8
  pstring "A/D volume period"
  align 2
  u32 0
  rect 92 20 108 210
  u8 8
  pstring "TRIN period"
  align 2
  u32 0
  rect 120 20 136 210
  u8 8
  pstring "McClellan period"
  align 2
  u32 0
  rect 148 20 164 210
  u8 8
  pstring "Bar spacing"
  align 2
end

resource 'DLOG' 500 "Colours" purgeable
  rect 30 30 496 740
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 500
  pstring "Colours"
  align 2
end

resource 'DITL' 500 "Colours" purgeable
  i16 150
  u32 0
  rect 436 620 456 690
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 436 530 456 600
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 436 440 456 510
  u8 4
  pstring "Revert"
  align 2
  u32 0
  rect 8 12 24 300
  u8 8
  pstring "Charts and studies"
  align 2
  u32 0
  rect 304 540 320 700
  u8 8
  pstring "Main list"
  align 2
  u32 0
  rect 30 12 48 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 31 36 47 182
  u8 8
  pstring "Background"
  align 2
  u32 0
  rect 51 12 69 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 52 36 68 182
  u8 8
  pstring "Text and axes"
  align 2
  u32 0
  rect 72 12 90 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 73 36 89 182
  u8 8
  pstring "Price bars"
  align 2
  u32 0
  rect 93 12 111 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 94 36 110 182
  u8 8
  pstring "Price plot 2"
  align 2
  u32 0
  rect 114 12 132 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 115 36 131 182
  u8 8
  pstring "Price plot 3"
  align 2
  u32 0
  rect 135 12 153 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 136 36 152 182
  u8 8
  pstring "Legend"
  align 2
  u32 0
  rect 156 12 174 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 157 36 173 182
  u8 8
  pstring "Legend 2"
  align 2
  u32 0
  rect 177 12 195 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 178 36 194 182
  u8 8
  pstring "Volume"
  align 2
  u32 0
  rect 198 12 216 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 199 36 215 182
  u8 8
  pstring "Volume up"
  align 2
  u32 0
  rect 219 12 237 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 220 36 236 182
  u8 8
  pstring "Volume down"
  align 2
  u32 0
  rect 240 12 258 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 241 36 257 182
  u8 8
  pstring "Average 1"
  align 2
  u32 0
  rect 261 12 279 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 262 36 278 182
  u8 8
  pstring "Average 2"
  align 2
  u32 0
  rect 282 12 300 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 283 36 299 182
  u8 8
  pstring "Average 3"
  align 2
  u32 0
  rect 303 12 321 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 304 36 320 182
  u8 8
  pstring "Parabolic"
  align 2
  u32 0
  rect 324 12 342 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 325 36 341 182
  u8 8
  pstring "Stochastic %K"
  align 2
  u32 0
  rect 345 12 363 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 346 36 362 182
  u8 8
  pstring "Stochastic %D"
  align 2
  u32 0
  rect 366 12 384 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 367 36 383 182
  u8 8
  pstring "Stochastic 3"
  align 2
  u32 0
  rect 387 12 405 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 388 36 404 182
  u8 8
  pstring "RSI"
  align 2
  u32 0
  rect 408 12 426 30
  u8 0
  pstring ""
  align 2
  u32 0
  rect 409 36 425 182
  u8 8
  pstring "RSI 2"
  align 2
  u32 0
  rect 30 188 48 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 31 212 47 358
  u8 8
  pstring "MACD"
  align 2
  u32 0
  rect 51 188 69 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 52 212 68 358
  u8 8
  pstring "MACD signal"
  align 2
  u32 0
  rect 72 188 90 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 73 212 89 358
  u8 8
  pstring "MACD histogram"
  align 2
  u32 0
  rect 93 188 111 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 94 212 110 358
  u8 8
  pstring "Rate of change"
  align 2
  u32 0
  rect 114 188 132 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 115 212 131 358
  u8 8
  pstring "ROC 2"
  align 2
  u32 0
  rect 135 188 153 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 136 212 152 358
  u8 8
  pstring "DMI +DI"
  align 2
  u32 0
  rect 156 188 174 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 157 212 173 358
  u8 8
  pstring "DMI -DI"
  align 2
  u32 0
  rect 177 188 195 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 178 212 194 358
  u8 8
  pstring "ADX"
  align 2
  u32 0
  rect 198 188 216 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 199 212 215 358
  u8 8
  pstring "ADXR"
  align 2
  u32 0
  rect 219 188 237 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 220 212 236 358
  u8 8
  pstring "Lines 1"
  align 2
  u32 0
  rect 240 188 258 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 241 212 257 358
  u8 8
  pstring "Lines 2"
  align 2
  u32 0
  rect 261 188 279 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 262 212 278 358
  u8 8
  pstring "Lines 3"
  align 2
  u32 0
  rect 282 188 300 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 283 212 299 358
  u8 8
  pstring "Squares"
  align 2
  u32 0
  rect 303 188 321 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 304 212 320 358
  u8 8
  pstring "Keys"
  align 2
  u32 0
  rect 324 188 342 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 325 212 341 358
  u8 8
  pstring "Volatility bands"
  align 2
  u32 0
  rect 345 188 363 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 346 212 362 358
  u8 8
  pstring "Percent bands"
  align 2
  u32 0
  rect 366 188 384 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 367 212 383 358
  u8 8
  pstring "OBV"
  align 2
  u32 0
  rect 387 188 405 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 388 212 404 358
  u8 8
  pstring "OBV average"
  align 2
  u32 0
  rect 408 188 426 206
  u8 0
  pstring ""
  align 2
  u32 0
  rect 409 212 425 358
  u8 8
  pstring "KSI"
  align 2
  u32 0
  rect 30 364 48 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 31 388 47 534
  u8 8
  pstring "KSI 2"
  align 2
  u32 0
  rect 51 364 69 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 52 388 68 534
  u8 8
  pstring "CCI"
  align 2
  u32 0
  rect 72 364 90 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 73 388 89 534
  u8 8
  pstring "CCI 2"
  align 2
  u32 0
  rect 93 364 111 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 94 388 110 534
  u8 8
  pstring "KMI"
  align 2
  u32 0
  rect 114 364 132 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 115 388 131 534
  u8 8
  pstring "KRay"
  align 2
  u32 0
  rect 135 364 153 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 136 388 152 534
  u8 8
  pstring "Volume accum."
  align 2
  u32 0
  rect 156 364 174 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 157 388 173 534
  u8 8
  pstring "Bull power"
  align 2
  u32 0
  rect 177 364 195 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 178 388 194 534
  u8 8
  pstring "Bear power"
  align 2
  u32 0
  rect 198 364 216 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 199 388 215 534
  u8 8
  pstring "Fibonacci 1"
  align 2
  u32 0
  rect 219 364 237 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 220 388 236 534
  u8 8
  pstring "Fibonacci 2"
  align 2
  u32 0
  rect 240 364 258 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 241 388 257 534
  u8 8
  pstring "Fibonacci 3"
  align 2
  u32 0
  rect 261 364 279 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 262 388 278 534
  u8 8
  pstring "Fibonacci 4"
  align 2
  u32 0
  rect 282 364 300 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 283 388 299 534
  u8 8
  pstring "Gann 1"
  align 2
  u32 0
  rect 303 364 321 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 304 388 320 534
  u8 8
  pstring "Gann 2"
  align 2
  u32 0
  rect 324 364 342 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 325 388 341 534
  u8 8
  pstring "Trident"
  align 2
  u32 0
  rect 345 364 363 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 346 388 362 534
  u8 8
  pstring "Speed lines"
  align 2
  u32 0
  rect 366 364 384 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 367 388 383 534
  u8 8
  pstring "Williams A/D"
  align 2
  u32 0
  rect 387 364 405 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 388 388 404 534
  u8 8
  pstring "Chart marks"
  align 2
  u32 0
  rect 408 364 426 382
  u8 0
  pstring ""
  align 2
  u32 0
  rect 409 388 425 534
  u8 8
  pstring "Force"
  align 2
  u32 0
  rect 30 540 48 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 31 564 47 710
  u8 8
  pstring "%R"
  align 2
  u32 0
  rect 51 540 69 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 52 564 68 710
  u8 8
  pstring "Volume average"
  align 2
  u32 0
  rect 72 540 90 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 73 564 89 710
  u8 8
  pstring "Ultimate"
  align 2
  u32 0
  rect 93 540 111 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 94 564 110 710
  u8 8
  pstring "TRIX"
  align 2
  u32 0
  rect 114 540 132 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 115 564 131 710
  u8 8
  pstring "Cycles"
  align 2
  u32 0
  rect 135 540 153 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 136 564 152 710
  u8 8
  pstring "True range"
  align 2
  u32 0
  rect 156 540 174 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 157 564 173 710
  u8 8
  pstring "TRIX signal"
  align 2
  u32 0
  rect 177 540 195 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 178 564 194 710
  u8 8
  pstring "Keltner"
  align 2
  u32 0
  rect 198 540 216 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 199 564 215 710
  u8 8
  pstring "Live bar"
  align 2
  u32 0
  rect 219 540 237 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 220 564 236 710
  u8 8
  pstring "Point & figure"
  align 2
  u32 0
  rect 240 540 258 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 241 564 257 710
  u8 8
  pstring "Donchian"
  align 2
  u32 0
  rect 261 540 279 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 262 564 278 710
  u8 8
  pstring "ATR"
  align 2
  u32 0
  rect 324 540 342 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 325 564 341 710
  u8 8
  pstring "List odd rows"
  align 2
  u32 0
  rect 345 540 363 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 346 564 362 710
  u8 8
  pstring "List even rows"
  align 2
  u32 0
  rect 366 540 384 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 367 564 383 710
  u8 8
  pstring "List rising"
  align 2
  u32 0
  rect 387 540 405 558
  u8 0
  pstring ""
  align 2
  u32 0
  rect 388 564 404 710
  u8 8
  pstring "List falling"
  align 2
end
