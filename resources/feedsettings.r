# The feed's settings dialogs: server and account (366), host name (367), days of intraday
# data (145), ticker (141), the AutoPilot questions (129, 130, 144) and the quote-monitor
# set-up (138). The code relies on the item numbers, not on the places.

resource 'DLOG' 366 "Server settings" purgeable
  rect 60 60 400 520
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 366
  pstring "Server Settings"
  align 2
end

resource 'DITL' 366 "Server settings" purgeable
  i16 26
  u32 0
  rect 300 370 320 440
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 300 280 320 350
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 14 20 30 130
  u8 8
  pstring "Account ID:"
  align 2
  u32 0
  rect 14 140 30 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 140 56 260
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 140 108 200
  u8 16
  pstring ""
  align 2
  u32 0
  rect 92 260 108 320
  u8 16
  pstring ""
  align 2
  u32 0
  rect 118 140 134 200
  u8 16
  pstring ""
  align 2
  u32 0
  rect 118 260 134 320
  u8 16
  pstring ""
  align 2
  u32 0
  rect 160 140 176 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 160 240 176 320
  u8 16
  pstring ""
  align 2
  u32 0
  rect 160 340 176 420
  u8 16
  pstring ""
  align 2
  u32 0
  rect 230 20 262 440
  u8 8
  pstring ""
  align 2
  u32 0
  rect 0 0 1 1
  u8 8
  pstring ""
  align 2
  u32 0
  rect 40 20 56 130
  u8 8
  pstring "Password:"
  align 2
  u32 0
  rect 92 20 108 130
  u8 8
  pstring "Collect from"
  align 2
  u32 0
  rect 92 210 108 250
  u8 8
  pstring "to"
  align 2
  u32 0
  rect 118 20 134 130
  u8 8
  pstring "Chart from"
  align 2
  u32 0
  rect 196 140 216 260
  u8 4
  pstring "AutoPilot List…"
  align 2
  u32 0
  rect 118 210 134 250
  u8 8
  pstring "to"
  align 2
  u32 0
  rect 160 20 176 130
  u8 8
  pstring "Holidays:"
  align 2
  u32 0
  rect 198 20 214 130
  u8 8
  pstring "AutoPilot:"
  align 2
  u32 0
  rect 70 20 86 320
  u8 8
  pstring "Session times (hh:mm, local time)"
  align 2
  u32 0
  rect 264 20 296 440
  u8 8
  pstring "AutoPilot opens this list; with none, the list the program starts with. To clear it, click AutoPilot List… and Cancel."
  align 2
  u32 0
  rect 0 0 1 1
  u8 8
  pstring ""
  align 2
  u32 0
  rect 0 0 1 1
  u8 8
  pstring ""
  align 2
  u32 0
  rect 0 0 1 1
  u8 8
  pstring ""
  align 2
end

resource 'DLOG' 367 "Server host" purgeable
  rect 100 100 210 480
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 367
  pstring "Data Server"
  align 2
end

resource 'DITL' 367 "Server host" purgeable
  i16 3
  u32 0
  rect 70 290 90 360
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 70 200 90 270
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 14 20 30 360
  u8 8
  pstring "Data server name or address (1 to 31 characters):"
  align 2
  u32 0
  rect 38 20 54 360
  u8 16
  pstring ""
  align 2
end

resource 'DLOG' 145 "Intraday days" purgeable
  rect 100 100 200 440
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 145
  pstring "Intraday Data"
  align 2
end

resource 'DITL' 145 "Intraday days" purgeable
  i16 3
  u32 0
  rect 60 250 80 320
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 60 160 80 230
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 18 20 34 250
  u8 8
  pstring "Days of intraday data to keep:"
  align 2
  u32 0
  rect 18 260 34 310
  u8 16
  pstring ""
  align 2
end

resource 'DLOG' 141 "Ticker settings" purgeable
  rect 60 60 330 460
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 141
  pstring "Ticker"
  align 2
end

resource 'DITL' 141 "Ticker settings" purgeable
  i16 17
  u32 0
  rect 230 310 250 380
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 230 220 250 290
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 12 20 28 380
  u8 8
  pstring "Trades shown on the ticker"
  align 2
  u32 0
  rect 0 0 1 1
  u8 8
  pstring ""
  align 2
  u32 0
  rect 0 0 1 1
  u8 8
  pstring ""
  align 2
  u32 0
  rect 0 0 1 1
  u8 8
  pstring ""
  align 2
  u32 0
  rect 190 20 208 220
  u8 5
  pstring "Show the ticker icon"
  align 2
  u32 0
  rect 36 20 54 180
  u8 5
  pstring "Indexes"
  align 2
  u32 0
  rect 58 20 76 180
  u8 5
  pstring "Stocks"
  align 2
  u32 0
  rect 80 20 98 180
  u8 5
  pstring "Other kinds"
  align 2
  u32 0
  rect 102 20 120 180
  u8 5
  pstring "Futures"
  align 2
  u32 0
  rect 124 20 142 180
  u8 5
  pstring "Alerts only"
  align 2
  u32 0
  rect 36 200 52 380
  u8 8
  pstring "Minimum trade size"
  align 2
  u32 0
  rect 60 300 76 370
  u8 16
  pstring ""
  align 2
  u32 0
  rect 86 300 102 370
  u8 16
  pstring ""
  align 2
  u32 0
  rect 156 200 176 380
  u8 7
  u8 2
  i16 3521
  u32 0
  rect 60 200 76 290
  u8 8
  pstring "Stocks:"
  align 2
  u32 0
  rect 86 200 102 290
  u8 8
  pstring "Others:"
  align 2
end

resource 'MENU' 3521 "Placement"
  i16 3521
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0xFFFFFFFF
  pstring "Placement"
  pstring "Bottom of Screen"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Top of Screen"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Bottom of Usable Area"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 3521 "Ticker placement"
  rect 0 0 20 180
  i16 1
  u8 1
  u8 0
  i16 0
  i16 3521
  i16 1008
  i32 0
  pstring ""
end

resource 'DLOG' 129 "AutoPilot shutdown" purgeable
  rect 120 120 230 500
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 129
  pstring "AutoPilot"
  align 2
end

resource 'DITL' 129 "AutoPilot shutdown" purgeable
  i16 2
  u32 0
  rect 70 280 90 360
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 70 180 90 260
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 14 20 54 360
  u8 8
  pstring "AutoPilot is done. Quit and shut down the computer now?"
  align 2
end

resource 'DLOG' 130 "AutoPilot shutdown" purgeable
  rect 120 120 230 500
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 130
  pstring "AutoPilot"
  align 2
end

resource 'DITL' 130 "AutoPilot shutdown" purgeable
  i16 2
  u32 0
  rect 70 280 90 360
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 70 180 90 260
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 14 20 54 360
  u8 8
  pstring "AutoPilot is done. Quit now?"
  align 2
end

resource 'DLOG' 144 "Intraday update" purgeable
  rect 120 100 250 520
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 144
  pstring "Intraday Update"
  align 2
end

resource 'DITL' 144 "Intraday update" purgeable
  i16 3
  u32 0
  rect 90 310 110 400
  u8 4
  pstring "Resume"
  align 2
  u32 0
  rect 90 190 110 300
  u8 4
  pstring "Rebuild Today"
  align 2
  u32 0
  rect 90 100 110 180
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 14 20 74 400
  u8 8
  pstring "Today's intraday data were interrupted. Resume from the last stored minute, or rebuild the whole day?"
  align 2
end

resource 'DLOG' 138 "Quote monitor set-up" purgeable
  rect 40 60 460 480
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 138
  pstring "Quote Monitor Columns"
  align 2
end

resource 'DITL' 138 "Quote monitor set-up" purgeable
  i16 50
  u32 0
  rect 390 330 410 400
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 390 240 410 310
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 390 20 410 140
  u8 4
  pstring "Default Layout"
  align 2
  u32 0
  rect 40 20 56 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 62 20 78 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 84 20 100 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 106 20 122 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 128 20 144 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 150 20 166 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 172 20 188 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 194 20 210 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 216 20 232 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 238 20 254 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 260 20 276 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 282 20 298 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 304 20 320 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 326 20 342 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 348 20 364 170
  u8 8
  pstring ""
  align 2
  u32 0
  rect 14 20 30 170
  u8 8
  pstring "Column"
  align 2
  u32 0
  rect 14 180 30 230
  u8 8
  pstring "Place"
  align 2
  u32 0
  rect 14 240 30 290
  u8 8
  pstring "Width"
  align 2
  u32 0
  rect 40 180 56 220
  u8 8
  pstring "1"
  align 2
  u32 0
  rect 40 240 56 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 62 180 78 220
  u8 8
  pstring "2"
  align 2
  u32 0
  rect 62 240 78 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 84 180 100 220
  u8 8
  pstring "3"
  align 2
  u32 0
  rect 84 240 100 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 106 180 122 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 106 240 122 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 128 180 144 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 128 240 144 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 150 180 166 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 150 240 166 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 172 180 188 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 172 240 188 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 194 180 210 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 194 240 210 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 216 180 232 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 216 240 232 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 238 180 254 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 238 240 254 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 260 180 276 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 260 240 276 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 282 180 298 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 282 240 298 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 304 180 320 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 304 240 320 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 326 180 342 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 326 240 342 280
  u8 16
  pstring ""
  align 2
  u32 0
  rect 348 180 364 220
  u8 16
  pstring ""
  align 2
  u32 0
  rect 348 240 364 280
  u8 16
  pstring ""
  align 2
end

