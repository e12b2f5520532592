# The trading windows: the portfolio manager (408) with its order-entry items (409), the quick
# quote (407), the trade editor (405), the trade-management settings (133), and their texts.

# Portfolio manager: 1 the list (drawn by the List Manager), 2 the face pop-up.
resource 'DLOG' 408 "Portfolio" purgeable
  rect 50 40 450 720
  i16 4
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 408
  pstring "Portfolio Manager"
  align 2
end

resource 'DITL' 408 "Portfolio" purgeable
  i16 1
  u32 0      # item 1
  rect 30 0 380 660
  u8 128
  u8 0
  align 2
  u32 0      # item 2
  rect 5 16 25 276
  u8 7
  u8 2
  i16 408
  align 2
end

resource 'MENU' 408 "Portfolio face"
  i16 408
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Show"
  pstring "Orders and Positions"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Pending Orders"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Order Entry"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 408 "Portfolio face"
  rect 0 0 20 260
  i16 1
  u8 1
  u8 0
  i16 0
  i16 408
  i16 1008
  i32 0
  pstring "Show:"
end

# Order entry, appended to 408 (dialog item = item here + 2): 3 record, 4 clear, 6 direction,
# 8 symbol, 9 quantity, 10 entry date, 11 entry price, 12 stop, 13 amount, 14 objective price,
# 15 objective date, 16 point value, 27 name, 28-35 quote, 40 point-value label, 41 position,
# 58 the quote's form.
resource 'DITL' 409 "Order entry" purgeable
  i16 55
  u32 0      # item 1
  rect 350 560 370 650
  u8 4
  pstring "Record"
  align 2
  u32 0      # item 2
  rect 350 460 370 550
  u8 4
  pstring "Clear"
  align 2
  u32 0      # item 3
  rect 77 16 93 130
  u8 136
  pstring "Direction:"
  align 2
  u32 0      # item 4
  rect 73 136 93 296
  u8 7
  u8 2
  i16 409
  align 2
  u32 0      # item 5
  rect 47 16 63 130
  u8 136
  pstring "Symbol:"
  align 2
  u32 0      # item 6
  rect 45 140 61 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 7
  rect 105 140 121 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 8
  rect 135 140 151 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 9
  rect 165 140 181 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 10
  rect 195 140 211 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 11
  rect 225 140 241 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 12
  rect 255 140 271 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 13
  rect 285 140 301 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 14
  rect 315 140 331 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 15
  rect 107 16 123 130
  u8 136
  pstring "Quantity:"
  align 2
  u32 0      # item 16
  rect 137 16 153 130
  u8 136
  pstring "Entry date:"
  align 2
  u32 0      # item 17
  rect 167 16 183 130
  u8 136
  pstring "Entry price:"
  align 2
  u32 0      # item 18
  rect 197 16 213 130
  u8 136
  pstring "Stop:"
  align 2
  u32 0      # item 19
  rect 227 16 243 130
  u8 136
  pstring "Amount:"
  align 2
  u32 0      # item 20
  rect 257 16 273 130
  u8 136
  pstring "Objective price:"
  align 2
  u32 0      # item 21
  rect 287 16 303 130
  u8 136
  pstring "Objective date:"
  align 2
  u32 0      # item 22
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 23
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 24
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 25
  rect 45 320 61 660
  u8 136
  pstring ""
  align 2
  u32 0      # item 26
  rect 105 410 121 540
  u8 136
  pstring ""
  align 2
  u32 0      # item 27
  rect 131 410 147 540
  u8 136
  pstring ""
  align 2
  u32 0      # item 28
  rect 157 410 173 540
  u8 136
  pstring ""
  align 2
  u32 0      # item 29
  rect 183 410 199 540
  u8 136
  pstring ""
  align 2
  u32 0      # item 30
  rect 209 410 225 540
  u8 136
  pstring ""
  align 2
  u32 0      # item 31
  rect 235 410 251 540
  u8 136
  pstring ""
  align 2
  u32 0      # item 32
  rect 261 410 277 540
  u8 136
  pstring ""
  align 2
  u32 0      # item 33
  rect 287 410 303 540
  u8 136
  pstring ""
  align 2
  u32 0      # item 34
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 35
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 36
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 37
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 38
  rect 317 16 333 130
  u8 136
  pstring "Point value:"
  align 2
  u32 0      # item 39
  rect 75 320 91 660
  u8 136
  pstring ""
  align 2
  u32 0      # item 40
  rect 105 320 121 400
  u8 136
  pstring "Last"
  align 2
  u32 0      # item 41
  rect 131 320 147 400
  u8 136
  pstring "Change"
  align 2
  u32 0      # item 42
  rect 157 320 173 400
  u8 136
  pstring "Bid"
  align 2
  u32 0      # item 43
  rect 183 320 199 400
  u8 136
  pstring "Bid size"
  align 2
  u32 0      # item 44
  rect 209 320 225 400
  u8 136
  pstring "Ask"
  align 2
  u32 0      # item 45
  rect 235 320 251 400
  u8 136
  pstring "Ask size"
  align 2
  u32 0      # item 46
  rect 261 320 277 400
  u8 136
  pstring "High"
  align 2
  u32 0      # item 47
  rect 287 320 303 400
  u8 136
  pstring "Low"
  align 2
  u32 0      # item 48
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 49
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 50
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 51
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 52
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 53
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 54
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 55
  rect 0 0 0 0
  u8 136
  pstring ""
  align 2
  u32 0      # item 56
  rect 380 600 396 660
  u8 136
  pstring ""
  align 2
end

resource 'MENU' 409 "Direction"
  i16 409
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Direction"
  pstring "Long / Buy"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Short / Sell"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "None"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 409 "Direction"
  rect 0 0 20 160
  i16 1
  u8 1
  u8 0
  i16 0
  i16 409
  i16 1008
  i32 0
  pstring ""
end

# Quick quote: 1 quote, 2 symbol, 3-30 the quote and background texts, 40, 41, 48, 49 the labels
# that follow the stock or option form, 50 the form, 59 add to the list, 60 the message line.
resource 'DLOG' 407 "Quick quote" purgeable
  rect 60 60 410 660
  i16 4
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 407
  pstring "Quick Quote"
  align 2
end

resource 'DITL' 407 "Quick quote" purgeable
  i16 59
  u32 0      # item 1
  rect 10 146 30 216
  u8 4
  pstring "Quote"
  align 2
  u32 0      # item 2
  rect 12 16 28 136
  u8 16
  pstring ""
  align 2
  u32 0      # item 3
  rect 70 100 86 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 4
  rect 92 100 108 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 5
  rect 224 100 240 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 6
  rect 114 100 130 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 7
  rect 136 100 152 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 8
  rect 158 100 174 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 9
  rect 180 100 196 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 10
  rect 202 100 218 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 11
  rect 158 294 174 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 12
  rect 70 294 86 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 13
  rect 92 294 108 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 14
  rect 114 294 130 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 15
  rect 136 294 152 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 16
  rect 180 294 196 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 17
  rect 202 294 218 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 18
  rect 224 294 240 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 19
  rect 70 488 86 584
  u8 136
  pstring ""
  align 2
  u32 0      # item 20
  rect 92 488 108 584
  u8 136
  pstring ""
  align 2
  u32 0      # item 21
  rect 114 488 130 584
  u8 136
  pstring ""
  align 2
  u32 0      # item 22
  rect 136 488 152 584
  u8 136
  pstring ""
  align 2
  u32 0      # item 23
  rect 40 16 56 584
  u8 136
  pstring ""
  align 2
  u32 0      # item 24
  rect 257 100 273 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 25
  rect 257 294 273 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 26
  rect 257 488 273 584
  u8 136
  pstring ""
  align 2
  u32 0      # item 27
  rect 279 100 295 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 28
  rect 279 294 295 390
  u8 136
  pstring ""
  align 2
  u32 0      # item 29
  rect 279 488 295 584
  u8 136
  pstring ""
  align 2
  u32 0      # item 30
  rect 301 100 317 196
  u8 136
  pstring ""
  align 2
  u32 0      # item 31
  rect 70 16 86 96
  u8 136
  pstring "Time"
  align 2
  u32 0      # item 32
  rect 92 16 108 96
  u8 136
  pstring "Last"
  align 2
  u32 0      # item 33
  rect 114 16 130 96
  u8 136
  pstring "Change"
  align 2
  u32 0      # item 34
  rect 136 16 152 96
  u8 136
  pstring "High"
  align 2
  u32 0      # item 35
  rect 158 16 174 96
  u8 136
  pstring "Low"
  align 2
  u32 0      # item 36
  rect 180 16 196 96
  u8 136
  pstring "Open"
  align 2
  u32 0      # item 37
  rect 202 16 218 96
  u8 136
  pstring "Volume"
  align 2
  u32 0      # item 38
  rect 224 16 240 96
  u8 136
  pstring "Ticks"
  align 2
  u32 0      # item 39
  rect 70 210 86 290
  u8 136
  pstring "Bid"
  align 2
  u32 0      # item 40
  rect 158 210 174 290
  u8 136
  pstring ""
  align 2
  u32 0      # item 41
  rect 136 210 152 290
  u8 136
  pstring ""
  align 2
  u32 0      # item 42
  rect 92 210 108 290
  u8 136
  pstring "Ask"
  align 2
  u32 0      # item 43
  rect 114 210 130 290
  u8 136
  pstring "Bid size"
  align 2
  u32 0      # item 44
  rect 224 210 240 290
  u8 136
  pstring "P/E"
  align 2
  u32 0      # item 45
  rect 70 404 86 484
  u8 136
  pstring "Dividend"
  align 2
  u32 0      # item 46
  rect 92 404 108 484
  u8 136
  pstring "Date"
  align 2
  u32 0      # item 47
  rect 114 404 130 484
  u8 136
  pstring "52-wk high"
  align 2
  u32 0      # item 48
  rect 180 210 196 290
  u8 136
  pstring ""
  align 2
  u32 0      # item 49
  rect 202 210 218 290
  u8 136
  pstring ""
  align 2
  u32 0      # item 50
  rect 12 340 28 584
  u8 136
  pstring ""
  align 2
  u32 0      # item 51
  rect 136 404 152 484
  u8 136
  pstring "52-wk low"
  align 2
  u32 0      # item 52
  rect 257 16 273 96
  u8 136
  pstring "Category"
  align 2
  u32 0      # item 53
  rect 257 210 273 290
  u8 136
  pstring "Exchange"
  align 2
  u32 0      # item 54
  rect 257 404 273 484
  u8 136
  pstring "Shares"
  align 2
  u32 0      # item 55
  rect 279 16 295 96
  u8 136
  pstring "Figure 1"
  align 2
  u32 0      # item 56
  rect 279 210 295 290
  u8 136
  pstring "Figure 2"
  align 2
  u32 0      # item 57
  rect 279 404 295 484
  u8 136
  pstring "Code"
  align 2
  u32 0      # item 58
  rect 301 16 317 96
  u8 136
  pstring "Holders"
  align 2
  u32 0      # item 59
  rect 10 226 30 326
  u8 4
  pstring "Add to List"
  align 2
  u32 0      # item 60
  rect 324 16 340 584
  u8 136
  pstring ""
  align 2
end

# Trade editor: 1 OK, 2 cancel, 3 close, 4 quantity, 5 direction, 6 entry date, 7 entry price,
# 8 exit price, 9 exit date, 10 amount.
resource 'DLOG' 405 "Trade" purgeable
  rect 80 80 380 420
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 405
  pstring "Edit Trade"
  align 2
end

resource 'DITL' 405 "Trade" purgeable
  i16 16
  u32 0      # item 1
  rect 262 240 282 320
  u8 4
  pstring "OK"
  align 2
  u32 0      # item 2
  rect 262 140 282 220
  u8 4
  pstring "Cancel"
  align 2
  u32 0      # item 3
  rect 0 0 0 0
  u8 4
  pstring ""
  align 2
  u32 0      # item 4
  rect 20 150 36 300
  u8 16
  pstring ""
  align 2
  u32 0      # item 5
  rect 48 146 68 306
  u8 7
  u8 2
  i16 405
  align 2
  u32 0      # item 6
  rect 80 150 96 300
  u8 16
  pstring ""
  align 2
  u32 0      # item 7
  rect 110 150 126 300
  u8 16
  pstring ""
  align 2
  u32 0      # item 8
  rect 140 150 156 300
  u8 16
  pstring ""
  align 2
  u32 0      # item 9
  rect 170 150 186 300
  u8 16
  pstring ""
  align 2
  u32 0      # item 10
  rect 200 150 216 300
  u8 16
  pstring ""
  align 2
  u32 0      # item 11
  rect 22 20 38 140
  u8 136
  pstring "Quantity:"
  align 2
  u32 0      # item 12
  rect 50 20 66 140
  u8 136
  pstring "Direction:"
  align 2
  u32 0      # item 13
  rect 82 20 98 140
  u8 136
  pstring "Entry date:"
  align 2
  u32 0      # item 14
  rect 112 20 128 140
  u8 136
  pstring "Entry price:"
  align 2
  u32 0      # item 15
  rect 142 20 158 140
  u8 136
  pstring "Exit price:"
  align 2
  u32 0      # item 16
  rect 172 20 188 140
  u8 136
  pstring "Exit date:"
  align 2
  u32 0      # item 17
  rect 202 20 218 140
  u8 136
  pstring "Amount:"
  align 2
end

resource 'MENU' 706 "Trade direction"
  i16 706
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Direction"
  pstring "Long"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Short"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "None"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 405 "Trade direction"
  rect 0 0 20 160
  i16 1
  u8 1
  u8 0
  i16 0
  i16 706
  i16 1008
  i32 0
  pstring ""
end

# Trade management: 1 save and next, 2 save and close, 3 close; 5-13 the three positions (two
# distances shown, the position number edited), 14 point value, 15 commission, 16 increment.
resource 'DLOG' 133 "Trade management" purgeable
  rect 70 70 370 530
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 133
  pstring "Trade Settings "
  align 2
end

resource 'DITL' 133 "Trade management" purgeable
  i16 24
  u32 0      # item 1
  rect 262 350 282 440
  u8 4
  pstring "Save, Next"
  align 2
  u32 0      # item 2
  rect 262 250 282 340
  u8 4
  pstring "Save"
  align 2
  u32 0      # item 3
  rect 262 150 282 240
  u8 4
  pstring "Cancel"
  align 2
  u32 0      # item 4
  rect 10 20 26 440
  u8 136
  pstring "Distances shown as prices; the contracts of each position."
  align 2
  u32 0      # item 5
  rect 62 130 78 220
  u8 136
  pstring ""
  align 2
  u32 0      # item 6
  rect 62 230 78 320
  u8 136
  pstring ""
  align 2
  u32 0      # item 7
  rect 62 340 78 420
  u8 16
  pstring ""
  align 2
  u32 0      # item 8
  rect 90 130 106 220
  u8 136
  pstring ""
  align 2
  u32 0      # item 9
  rect 90 230 106 320
  u8 136
  pstring ""
  align 2
  u32 0      # item 10
  rect 90 340 106 420
  u8 16
  pstring ""
  align 2
  u32 0      # item 11
  rect 118 130 134 220
  u8 136
  pstring ""
  align 2
  u32 0      # item 12
  rect 118 230 134 320
  u8 136
  pstring ""
  align 2
  u32 0      # item 13
  rect 118 340 134 420
  u8 16
  pstring ""
  align 2
  u32 0      # item 14
  rect 160 160 176 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 15
  rect 188 160 204 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 16
  rect 216 160 232 260
  u8 16
  pstring ""
  align 2
  u32 0      # item 17
  rect 38 130 54 220
  u8 136
  pstring "Stop"
  align 2
  u32 0      # item 18
  rect 38 230 54 320
  u8 136
  pstring "Target"
  align 2
  u32 0      # item 19
  rect 38 340 54 420
  u8 136
  pstring "Contracts"
  align 2
  u32 0      # item 20
  rect 62 20 78 120
  u8 136
  pstring "Position 1"
  align 2
  u32 0      # item 21
  rect 90 20 106 120
  u8 136
  pstring "Position 2"
  align 2
  u32 0      # item 22
  rect 118 20 134 120
  u8 136
  pstring "Position 3"
  align 2
  u32 0      # item 23
  rect 160 20 176 150
  u8 136
  pstring "Point value:"
  align 2
  u32 0      # item 24
  rect 188 20 204 150
  u8 136
  pstring "Commission:"
  align 2
  u32 0      # item 25
  rect 216 20 232 150
  u8 136
  pstring "Increment:"
  align 2
end

resource 'STR#' 137 "Quick quote labels"
  string "Earnings"    # 1
  string "Contracts"    # 2
  string "Stock"    # 3
  string "# Option"    # 4
  string "Trades"    # 5
  string "Open int."    # 6
  string "Ask size"    # 7
  string "Strike"    # 8
  string "Flags"    # 9
  string "Days left"    # 10
  string "Call"    # 11
  string "Put"    # 12
end

resource 'STR#' 143 "Categories"
  string "Aerospace"    # 1
  string "Agriculture"    # 2
  string "Airlines"    # 3
  string "Apparel"    # 4
  string "Automotive"    # 5
  string "Banking"    # 6
  string "Beverages"    # 7
  string "Biotechnology"    # 8
  string "Broadcasting"    # 9
  string "Building"    # 10
  string "Chemicals"    # 11
  string "Coal"    # 12
  string "Computers"    # 13
  string "Construction"    # 14
  string "Consumer goods"    # 15
  string "Containers"    # 16
  string "Cosmetics"    # 17
  string "Defense"    # 18
  string "Drugs"    # 19
  string "Education"    # 20
  string "Electrical equipment"    # 21
  string "Electronics"    # 22
  string "Energy"    # 23
  string "Engineering"    # 24
  string "Entertainment"    # 25
  string "Environmental"    # 26
  string "Finance"    # 27
  string "Food"    # 28
  string "Forest products"    # 29
  string "Gaming"    # 30
  string "Health care"    # 31
  string "Homebuilding"    # 32
  string "Hotels"    # 33
  string "Household products"    # 34
  string "Industrial"    # 35
  string "Insurance"    # 36
  string "Internet"    # 37
  string "Investment"    # 38
  string "Leisure"    # 39
  string "Machinery"    # 40
  string "Media"    # 41
  string "Medical devices"    # 42
  string "Metals"    # 43
  string "Mining"    # 44
  string "Natural gas"    # 45
  string "Office equipment"    # 46
  string "Oil"    # 47
  string "Paper"    # 48
  string "Publishing"    # 49
  string "Railroads"    # 50
  string "Real estate"    # 51
  string "Restaurants"    # 52
  string "Retail"    # 53
  string "Semiconductors"    # 54
  string "Shipping"    # 55
  string "Software"    # 56
  string "Steel"    # 57
  string "Telecommunications"    # 58
  string "Textiles"    # 59
  string "Tobacco"    # 60
  string "Transportation"    # 61
  string "Utilities"    # 62
end

resource 'STR#' 145 "Portfolio columns"
  string "Symbol"    # 1
  string "   Qty"    # 2
  string "Side"    # 3
  string "  Price"    # 4
  string "   Last"    # 5
  string "  Open P/L"    # 6
  string "     Today"    # 7
  string "  Best Move"    # 8
  string "  Mkt Value"    # 9
  string "----------"    # 10
end

# Trade texts: 6-8 and 10-17 the reports' trade-management section (heading, separator, a
# level out of order, sides none/long/short, methods 0-4), 18 a trade without direction,
# 21-24 the order-entry position labels.
resource 'STR#' 199 "Trade texts"
  string ""    # 1
  string ""    # 2
  string ""    # 3
  string ""    # 4
  string ""    # 5
  string "Trade Management"    # 6
  string ": "    # 7
  string "out of order"    # 8
  string ""    # 9
  string "None"    # 10
  string "Long"    # 11
  string "Short"    # 12
  string "No method"    # 13
  string "Method 1"    # 14
  string "Method 2"    # 15
  string "Method 3"    # 16
  string "Method 4"    # 17
  string "None"    # 18
  string ""    # 19
  string ""    # 20
  string "Long since "    # 21
  string "Short since "    # 22
  string "New entry"    # 23
  string "Pending order"    # 24
end

# The trade list view's pop-up (top right): what the list shows of its security.
resource 'MENU' 412 "Trade list"
  i16 412
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x00000003
  pstring "Trade List"
  pstring "Closed Trades"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 412 "Trade list"
  rect 0 0 20 120
  i16 1
  u8 1
  u8 0
  i16 0
  i16 412
  i16 1008
  i32 0
  pstring ""
end
