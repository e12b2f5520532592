# The live alerts: their texts by kind (STR# 209), the alerts dialog of one security (213)
# with its position and sound pop-ups, and the dialog of the alert sounds (299).

# Item k is the text of alert kind k; the quote monitor's last column and the ticker show it.
resource 'STR#' 209 "Alert texts"
  string "Above the upper alert"
  string "Below the lower alert"
  string "Candle pattern"
  string "Above pivot R1"
  string "Below pivot S1"
  string "Above pivot R2"
  string "Below pivot S2"
  string "Upper trend line reached"
  string "Lower trend line reached"
  string "MACD turned up"
  string "MACD turned down"
  string "Stochastics turned up"
  string "Stochastics turned down"
  string "Stop and reverse crossed"
  string "Rate of change crossed 100"
  string "Keltner channel crossed"
  string "Upper drawn line reached"
  string "Lower drawn line reached"
  string "Moving averages crossed"
end

# The position pop-up of dialog 213: 1 long, 2 short, 3 none.
resource 'MENU' 2130 "Position"
  i16 2130
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Position"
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

# The sound pop-ups: item n plays alert sound n (19 the system beep).
resource 'MENU' 2131 "Sound"
  i16 2131
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x7FFFFFFF
  pstring "Sound"
  pstring "Tone 1"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 2"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 3"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 4"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 5"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 6"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 7"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 8"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 9"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 10"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 11"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 12"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 13"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 14"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 15"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 16"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 17"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Tone 18"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "System Beep"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 2130 "pop-up"
  rect 118 200 138 330
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2130
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2131 "Above:"
  rect 178 20 198 200
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring "Above:"
end

resource 'CNTL' 2132 "Below:"
  rect 178 210 198 390
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring "Below:"
end

resource 'DLOG' 213 "Alerts for " purgeable
  rect 60 80 316 490
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 213
  pstring "Alerts for "
  align 2
end

# 1 Next (stores, then the next security), 2 Done (stores and closes); 4 lower and 5 upper
# alert, 6 position price, 7 quantity, 8 point value (futures, with its label 14); 10 the
# position pop-up; 16 and 17 the sounds of the upper and lower alerts. No Cancel.
resource 'DITL' 213 "Alerts" purgeable
  i16 16
  u32 0
  rect 226 320 246 390
  u8 4
  pstring "Next"
  align 2
  u32 0
  rect 226 230 246 300
  u8 4
  pstring "Done"
  align 2
  u32 0
  rect 14 20 30 120
  u8 136
  pstring "Lower alert:"
  align 2
  u32 0
  rect 14 125 30 200
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 125 56 200
  u8 16
  pstring ""
  align 2
  u32 0
  rect 80 125 96 200
  u8 16
  pstring ""
  align 2
  u32 0
  rect 80 290 96 370
  u8 16
  pstring ""
  align 2
  u32 0
  rect 148 125 164 200
  u8 16
  pstring ""
  align 2
  u32 0
  rect 40 20 56 120
  u8 136
  pstring "Upper alert:"
  align 2
  u32 0
  rect 118 200 138 330
  u8 7
  u8 2
  i16 2130
  u32 0
  rect 80 20 96 120
  u8 136
  pstring "Position price:"
  align 2
  u32 0
  rect 80 210 96 285
  u8 136
  pstring "Quantity:"
  align 2
  u32 0
  rect 118 20 134 190
  u8 136
  pstring "Position taken:"
  align 2
  u32 0
  rect 148 20 164 120
  u8 136
  pstring "Point value:"
  align 2
  u32 0
  rect 204 20 220 390
  u8 136
  pstring "Sounds of the alert levels; Next stores and goes on."
  align 2
  u32 0
  rect 178 20 198 200
  u8 7
  u8 2
  i16 2131
  u32 0
  rect 178 210 198 390
  u8 7
  u8 2
  i16 2132
end

resource 'CNTL' 2990 "pop-up"
  rect 14 160 34 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2991 "pop-up"
  rect 42 160 62 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2992 "pop-up"
  rect 70 160 90 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2993 "pop-up"
  rect 98 160 118 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2994 "pop-up"
  rect 126 160 146 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2995 "pop-up"
  rect 154 160 174 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2996 "pop-up"
  rect 182 160 202 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2997 "pop-up"
  rect 210 160 230 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2998 "pop-up"
  rect 238 160 258 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'CNTL' 2999 "pop-up"
  rect 266 160 286 360
  i16 1
  u8 1
  u8 0
  i16 0
  i16 2131
  i16 1008
  i32 0
  pstring ""
end

resource 'DLOG' 299 "Alert Sounds" purgeable
  rect 50 100 386 480
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 299
  pstring "Alert Sounds"
  align 2
end

# 1 OK, 2 Cancel; 3 to 12 the labels, 13 to 22 the sounds of alert kinds 1 to 10 (kind 10's
# sound serves every study and line alert).
resource 'DITL' 299 "Alert sounds" purgeable
  i16 21
  u32 0
  rect 300 290 320 360
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 300 200 320 270
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 16 20 32 150
  u8 136
  pstring "Above upper alert:"
  align 2
  u32 0
  rect 44 20 60 150
  u8 136
  pstring "Below lower alert:"
  align 2
  u32 0
  rect 72 20 88 150
  u8 136
  pstring "Candle pattern:"
  align 2
  u32 0
  rect 100 20 116 150
  u8 136
  pstring "Above pivot R1:"
  align 2
  u32 0
  rect 128 20 144 150
  u8 136
  pstring "Below pivot S1:"
  align 2
  u32 0
  rect 156 20 172 150
  u8 136
  pstring "Above pivot R2:"
  align 2
  u32 0
  rect 184 20 200 150
  u8 136
  pstring "Below pivot S2:"
  align 2
  u32 0
  rect 212 20 228 150
  u8 136
  pstring "Upper trend line:"
  align 2
  u32 0
  rect 240 20 256 150
  u8 136
  pstring "Lower trend line:"
  align 2
  u32 0
  rect 268 20 284 150
  u8 136
  pstring "Study signals:"
  align 2
  u32 0
  rect 14 160 34 360
  u8 7
  u8 2
  i16 2990
  u32 0
  rect 42 160 62 360
  u8 7
  u8 2
  i16 2991
  u32 0
  rect 70 160 90 360
  u8 7
  u8 2
  i16 2992
  u32 0
  rect 98 160 118 360
  u8 7
  u8 2
  i16 2993
  u32 0
  rect 126 160 146 360
  u8 7
  u8 2
  i16 2994
  u32 0
  rect 154 160 174 360
  u8 7
  u8 2
  i16 2995
  u32 0
  rect 182 160 202 360
  u8 7
  u8 2
  i16 2996
  u32 0
  rect 210 160 230 360
  u8 7
  u8 2
  i16 2997
  u32 0
  rect 238 160 258 360
  u8 7
  u8 2
  i16 2998
  u32 0
  rect 266 160 286 360
  u8 7
  u8 2
  i16 2999
end
