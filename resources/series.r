# Whole series of securities added at once: option series and futures contracts.

# Option series: 4 base, 5 calls, 6 puts, 7-18 months, 19-42 strikes, 48 sector number, 49 sector text, 50 the list's count.
resource 'DLOG' 372 "Option series" purgeable
  rect 50 50 420 570
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 372
  pstring "Option Series"
  align 2
end

resource 'DITL' 372 "Option series" purgeable
  i16 49
  u32 0
  rect 330 420 350 500
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 330 330 350 410
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 20 28 500
  u8 136
  pstring "Option Series"
  align 2
  u32 0
  rect 40 120 56 180
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 200 58 270
  u8 5
  pstring "Calls"
  align 2
  u32 0
  rect 40 280 58 350
  u8 5
  pstring "Puts"
  align 2
  u32 0
  rect 80 20 98 95
  u8 5
  pstring "Jan"
  align 2
  u32 0
  rect 80 100 98 175
  u8 5
  pstring "Feb"
  align 2
  u32 0
  rect 80 180 98 255
  u8 5
  pstring "Mar"
  align 2
  u32 0
  rect 80 260 98 335
  u8 5
  pstring "Apr"
  align 2
  u32 0
  rect 80 340 98 415
  u8 5
  pstring "May"
  align 2
  u32 0
  rect 80 420 98 495
  u8 5
  pstring "Jun"
  align 2
  u32 0
  rect 102 20 120 95
  u8 5
  pstring "Jul"
  align 2
  u32 0
  rect 102 100 120 175
  u8 5
  pstring "Aug"
  align 2
  u32 0
  rect 102 180 120 255
  u8 5
  pstring "Sep"
  align 2
  u32 0
  rect 102 260 120 335
  u8 5
  pstring "Oct"
  align 2
  u32 0
  rect 102 340 120 415
  u8 5
  pstring "Nov"
  align 2
  u32 0
  rect 102 420 120 495
  u8 5
  pstring "Dec"
  align 2
  u32 0
  rect 150 20 168 75
  u8 5
  pstring "5"
  align 2
  u32 0
  rect 150 80 168 135
  u8 5
  pstring "10"
  align 2
  u32 0
  rect 150 140 168 195
  u8 5
  pstring "15"
  align 2
  u32 0
  rect 150 200 168 255
  u8 5
  pstring "20"
  align 2
  u32 0
  rect 150 260 168 315
  u8 5
  pstring "25"
  align 2
  u32 0
  rect 150 320 168 375
  u8 5
  pstring "30"
  align 2
  u32 0
  rect 150 380 168 435
  u8 5
  pstring "35"
  align 2
  u32 0
  rect 150 440 168 495
  u8 5
  pstring "40"
  align 2
  u32 0
  rect 172 20 190 75
  u8 5
  pstring "45"
  align 2
  u32 0
  rect 172 80 190 135
  u8 5
  pstring "50"
  align 2
  u32 0
  rect 172 140 190 195
  u8 5
  pstring "55"
  align 2
  u32 0
  rect 172 200 190 255
  u8 5
  pstring "60"
  align 2
  u32 0
  rect 172 260 190 315
  u8 5
  pstring "65"
  align 2
  u32 0
  rect 172 320 190 375
  u8 5
  pstring "70"
  align 2
  u32 0
  rect 172 380 190 435
  u8 5
  pstring "75"
  align 2
  u32 0
  rect 172 440 190 495
  u8 5
  pstring "80"
  align 2
  u32 0
  rect 194 20 212 75
  u8 5
  pstring "85"
  align 2
  u32 0
  rect 194 80 212 135
  u8 5
  pstring "90"
  align 2
  u32 0
  rect 194 140 212 195
  u8 5
  pstring "95"
  align 2
  u32 0
  rect 194 200 212 255
  u8 5
  pstring "V"
  align 2
  u32 0
  rect 194 260 212 315
  u8 5
  pstring "W"
  align 2
  u32 0
  rect 194 320 212 375
  u8 5
  pstring "X"
  align 2
  u32 0
  rect 194 380 212 435
  u8 5
  pstring "Y"
  align 2
  u32 0
  rect 194 440 212 495
  u8 5
  pstring "Z"
  align 2
  u32 0
  rect 40 20 56 110
  u8 136
  pstring "Base symbol"
  align 2
  u32 0
  rect 62 20 78 200
  u8 136
  pstring "Months"
  align 2
  u32 0
  rect 132 20 148 200
  u8 136
  pstring "Strikes"
  align 2
  u32 0
  rect 230 20 246 110
  u8 136
  pstring "Sector"
  align 2
  u32 0
  rect 330 20 346 130
  u8 136
  pstring "In the list:"
  align 2
  u32 0
  rect 230 120 246 170
  u8 16
  pstring ""
  align 2
  u32 0
  rect 230 180 246 500
  u8 16
  pstring ""
  align 2
  u32 0
  rect 330 130 346 200
  u8 136
  pstring ""
  align 2
end

# Futures contracts: 4 root, 5 tick text, 6 sector number, 7 sector text, 8-19 months, 20 and 21 hidden.
resource 'DLOG' 371 "Futures contracts" purgeable
  rect 60 60 290 480
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 371
  pstring "Futures Contracts"
  align 2
end

resource 'DITL' 371 "Futures contracts" purgeable
  i16 23
  u32 0
  rect 190 330 210 400
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 190 240 210 310
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 20 28 400
  u8 136
  pstring "Futures Contracts"
  align 2
  u32 0
  rect 40 120 56 170
  u8 16
  pstring ""
  align 2
  u32 0
  rect 70 120 86 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 150 120 166 170
  u8 16
  pstring ""
  align 2
  u32 0
  rect 150 180 166 400
  u8 16
  pstring ""
  align 2
  u32 0
  rect 100 20 118 80
  u8 5
  pstring "Jan"
  align 2
  u32 0
  rect 100 85 118 145
  u8 5
  pstring "Feb"
  align 2
  u32 0
  rect 100 150 118 210
  u8 5
  pstring "Mar"
  align 2
  u32 0
  rect 100 215 118 275
  u8 5
  pstring "Apr"
  align 2
  u32 0
  rect 100 280 118 340
  u8 5
  pstring "May"
  align 2
  u32 0
  rect 100 345 118 405
  u8 5
  pstring "Jun"
  align 2
  u32 0
  rect 122 20 140 80
  u8 5
  pstring "Jul"
  align 2
  u32 0
  rect 122 85 140 145
  u8 5
  pstring "Aug"
  align 2
  u32 0
  rect 122 150 140 210
  u8 5
  pstring "Sep"
  align 2
  u32 0
  rect 122 215 140 275
  u8 5
  pstring "Oct"
  align 2
  u32 0
  rect 122 280 140 340
  u8 5
  pstring "Nov"
  align 2
  u32 0
  rect 122 345 140 405
  u8 5
  pstring "Dec"
  align 2
  u32 0
  rect 0 0 0 0
  u8 5
  pstring ""
  align 2
  u32 0
  rect 0 0 0 0
  u8 5
  pstring ""
  align 2
  u32 0
  rect 40 20 56 110
  u8 136
  pstring "Root"
  align 2
  u32 0
  rect 70 20 86 110
  u8 136
  pstring "Tick"
  align 2
  u32 0
  rect 150 20 166 110
  u8 136
  pstring "Sector"
  align 2
end
