# The alert-system editor (150, with the item lists 151-163 of stages 2 to 14), its pop-up
# menus and texts (STR# 702), and the trading-system test's options (208). The code relies
# on the item numbers; a stage's items keep their order, 13 to a stage.

resource 'MENU' 3522 "Alert test"
  i16 3522
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Alert test"
  pstring "Close"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Moving average"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "RSI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Stochastic %K"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "MACD"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Momentum"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Rate of change"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "New high"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "New low"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Key reversal"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Williams %R"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "CCI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "ADX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "DMI +"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "DMI -"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "On-balance volume"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "TRIX"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Ultimate oscillator"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "True range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Average true range"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "KMI"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Bull power"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Bear power"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Force index"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Chaikin accumulation"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Parabolic SAR"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Upper band"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Lower band"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Open"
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

resource 'CNTL' 3522 "Alert test"
  rect 0 0 20 85
  i16 1
  u8 1
  u8 0
  i16 0
  i16 3522
  i16 1008
  i32 0
  pstring ""
end

resource 'MENU' 3523 "Alert comparison"
  i16 3523
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Alert comparison"
  pstring "<"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "<="
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "="
    u8 0
    u8 0
    u8 0
    u8 0
  pstring ">="
    u8 0
    u8 0
    u8 0
    u8 0
  pstring ">"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "> prior"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "< prior"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "(none)"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 3523 "Alert comparison"
  rect 0 0 20 50
  i16 1
  u8 1
  u8 0
  i16 0
  i16 3523
  i16 1008
  i32 0
  pstring ""
end

resource 'MENU' 3524 "Alert join"
  i16 3524
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Alert join"
  pstring "and"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "or"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "and not"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "(none)"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 3524 "Alert join"
  rect 0 0 20 67
  i16 1
  u8 1
  u8 0
  i16 0
  i16 3524
  i16 1008
  i32 0
  pstring ""
end

resource 'MENU' 3525 "Alert next"
  i16 3525
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Alert next"
  pstring "Last stage"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "then"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "or then"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 3525 "Alert next"
  rect 0 0 20 70
  i16 1
  u8 1
  u8 0
  i16 0
  i16 3525
  i16 1008
  i32 0
  pstring ""
end

resource 'STR#' 702 "Alert system texts"
  string "of"
  string "makes a new high over the number of bars set"
  string "makes a new low over the number of bars set"
  string "shows a key reversal on the last bar"
  string ""
  string "prior value"
  string "prior value"
end

resource 'DLOG' 150 "Alert system" purgeable
  rect 40 20 470 640
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 150
  pstring "Alert System "
  align 2
end

resource 'DITL' 150 "Alert system" purgeable
  i16 19
  u32 0
  rect 14 530 34 600
  u8 4
  pstring "Next"
  align 2
  u32 0
  rect 14 450 34 520
  u8 4
  pstring "Done"
  align 2
  u32 0
  rect 14 350 34 440
  u8 4
  pstring "Apply to All"
  align 2
  u32 0
  rect 14 270 34 340
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 14 190 34 260
  u8 4
  pstring "Clear"
  align 2
  u32 0
  rect 0 0 1 1
  u8 8
  pstring ""
  align 2
  u32 0
  rect 44 10 60 310
  u8 8
  pstring "Buy if ("
  align 2
  u32 0
  rect 66 10 86 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 68 97 84 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 68 124 84 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 66 160 67 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 66 164 86 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 68 218 84 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 66 280 86 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 66 350 86 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 66 403 86 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 66 490 67 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 68 494 84 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 66 530 67 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 66 534 86 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 151 "Alert stage 2" purgeable
  i16 12
  u32 0
  rect 92 10 112 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 94 97 110 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 94 124 110 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 160 93 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 92 164 112 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 94 218 110 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 280 112 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 92 350 112 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 92 403 112 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 92 490 93 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 94 494 110 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 530 93 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 92 534 112 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 152 "Alert stage 3" purgeable
  i16 12
  u32 0
  rect 118 10 138 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 120 97 136 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 120 124 136 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 118 160 119 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 118 164 138 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 120 218 136 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 118 280 138 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 118 350 138 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 118 403 138 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 118 490 119 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 120 494 136 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 118 530 119 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 118 534 138 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 153 "Alert stage 4" purgeable
  i16 12
  u32 0
  rect 144 10 164 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 146 97 162 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 146 124 162 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 144 160 145 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 144 164 164 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 146 218 162 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 144 280 164 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 144 350 164 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 144 403 164 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 144 490 145 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 146 494 162 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 144 530 145 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 144 534 164 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 154 "Alert stage 5" purgeable
  i16 12
  u32 0
  rect 170 10 190 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 172 97 188 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 172 124 188 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 170 160 171 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 170 164 190 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 172 218 188 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 170 280 190 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 170 350 190 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 170 403 190 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 170 490 171 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 172 494 188 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 170 530 171 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 170 534 190 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 155 "Alert stage 6" purgeable
  i16 12
  u32 0
  rect 196 10 216 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 198 97 214 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 198 124 214 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 196 160 197 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 196 164 216 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 198 218 214 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 196 280 216 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 196 350 216 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 196 403 216 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 196 490 197 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 198 494 214 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 196 530 197 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 196 534 216 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 156 "Alert stage 7" purgeable
  i16 12
  u32 0
  rect 222 10 242 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 224 97 240 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 224 124 240 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 222 160 223 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 222 164 242 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 224 218 240 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 222 280 242 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 222 350 242 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 222 403 242 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 222 490 223 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 224 494 240 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 222 530 223 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 222 534 242 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 157 "Alert stage 8" purgeable
  i16 12
  u32 0
  rect 248 10 268 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 250 97 266 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 250 124 266 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 248 160 249 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 248 164 268 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 250 218 266 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 248 280 268 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 248 350 268 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 248 403 268 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 248 490 249 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 250 494 266 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 248 530 249 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 248 534 268 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 158 "Alert stage 9" purgeable
  i16 12
  u32 0
  rect 274 10 294 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 276 97 292 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 276 124 292 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 274 160 275 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 274 164 294 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 276 218 292 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 274 280 294 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 274 350 294 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 274 403 294 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 274 490 275 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 276 494 292 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 274 530 275 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 274 534 294 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 159 "Alert stage 10" purgeable
  i16 12
  u32 0
  rect 300 10 320 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 302 97 318 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 302 124 318 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 300 160 301 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 300 164 320 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 302 218 318 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 300 280 320 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 300 350 320 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 300 403 320 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 300 490 301 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 302 494 318 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 300 530 301 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 300 534 320 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 160 "Alert stage 11" purgeable
  i16 12
  u32 0
  rect 326 10 346 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 328 97 344 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 328 124 344 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 326 160 327 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 326 164 346 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 328 218 344 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 326 280 346 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 326 350 346 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 326 403 346 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 326 490 327 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 328 494 344 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 326 530 327 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 326 534 346 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 161 "Alert stage 12" purgeable
  i16 12
  u32 0
  rect 352 10 372 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 354 97 370 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 354 124 370 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 352 160 353 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 352 164 372 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 354 218 370 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 352 280 372 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 352 350 372 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 352 403 372 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 352 490 353 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 354 494 370 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 352 530 353 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 352 534 372 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 162 "Alert stage 13" purgeable
  i16 12
  u32 0
  rect 378 10 398 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 380 97 396 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 380 124 396 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 378 160 379 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 378 164 398 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 380 218 396 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 378 280 398 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 378 350 398 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 378 403 398 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 378 490 379 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 380 494 396 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 378 530 379 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 378 534 398 604
  u8 7
  u8 2
  i16 3525
end

resource 'DITL' 163 "Alert stage 14" purgeable
  i16 12
  u32 0
  rect 404 10 424 95
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 406 97 422 121
  u8 8
  pstring "of"
  align 2
  u32 0
  rect 406 124 422 158
  u8 16
  pstring ""
  align 2
  u32 0
  rect 404 160 405 161
  u8 8
  pstring ""
  align 2
  u32 0
  rect 404 164 424 214
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 406 218 422 274
  u8 16
  pstring ""
  align 2
  u32 0
  rect 404 280 424 347
  u8 7
  u8 2
  i16 3524
  u32 0
  rect 404 350 424 400
  u8 7
  u8 2
  i16 3523
  u32 0
  rect 404 403 424 488
  u8 7
  u8 2
  i16 3522
  u32 0
  rect 404 490 405 491
  u8 8
  pstring ""
  align 2
  u32 0
  rect 406 494 422 528
  u8 16
  pstring ""
  align 2
  u32 0
  rect 404 530 405 531
  u8 8
  pstring ""
  align 2
  u32 0
  rect 404 534 424 604
  u8 7
  u8 2
  i16 3525
end

resource 'DLOG' 208 "Trading test" purgeable
  rect 100 100 260 480
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 208
  pstring "Trading-System Test"
  align 2
end

resource 'DITL' 208 "Trading test" purgeable
  i16 6
  u32 0
  rect 120 280 140 360
  u8 4
  pstring "Test"
  align 2
  u32 0
  rect 120 190 140 270
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 12 20 28 360
  u8 136
  pstring "Test the buy and sell systems of this security"
  align 2
  u32 0
  rect 40 20 58 360
  u8 5
  pstring "Close the open position at the last bar"
  align 2
  u32 0
  rect 62 20 80 360
  u8 5
  pstring "Reverse at each signal (closes positions too)"
  align 2
  u32 0
  rect 90 180 106 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 90 20 106 170
  u8 8
  pstring "Starting amount:"
  align 2
end


# The trading-system test's offer to build a missing system: 1 opens its editor, 2 ends the test.
resource 'ALRT' 311 "Set up system" purgeable
  rect 90 110 210 470
  i16 311
  u16 0x4444
end

resource 'DITL' 311 "Set up system" purgeable
  i16 2
  u32 0
  rect 86 250 106 340
  u8 4
  pstring "Set Up…"
  align 2
  u32 0
  rect 86 150 106 240
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 74 76 340
  u8 136
  pstring "^0^1"
  align 2
end
