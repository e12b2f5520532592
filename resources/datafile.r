# Starting resources of a new security data file, copied by the data-file creator, and the
# texts the data-file routines show. Blocks are zero unless a default is stated.

resource 'GNRL' 1 "Trading management"
  fill 200
end

resource 'GNRL' 2 "Price levels"
  fill 172
end

resource 'GNRL' 1091 "New file"
  fill 14
end

# Futures volume choice: Y or T.
resource 'STR ' 106
  pstring "Y"
end

resource 'trab' 128 "Buy alert system"
  fill 302
end

resource 'tras' 128 "Sell alert system"
  fill 302
end

# The two texts of the replace alert 301.
resource 'STR#' 301 "Replace file"
  string "A file with the same name exists."
  string " Do you want to replace it?"
end

# Feed symbols of indexes and market indicators, by item.
resource 'STR#' 146 "Feed index symbols"
  string "DJI"
  string "COMPX"
  string "DJU"
  string "DJTR"
  string "DJC"
  string "NYA"
  string "NF"
  string "NV"
  string "ND"
  string "UTY"
  string "UTIL.X"
  string "TRAN.X"
  string "IXCO.X"
  string "IXBT.X"
  string "BIY"
  string "ADV"
  string "DECL"
  string "UVOL"
  string "DVOL"
  string "TRIN"
  string "TICK"
  string "ADVQ"
  string "DECLQ"
  string "UVOLQ"
  string "DVOLQ"
  string "TRINQ"
  string "TICKQ"
  string "ADVA"
  string "DECLA"
  string "UVOLA"
  string "DVOLA"
  string "TRINA"
  string "TICKA"
  string "TICKI"
  string "PREM"
  string "DX`A"
end

# Study parameters (i16[100]) and display settings (f32[6]) of chart styles 0-2 by periodicity.
# Every kind starts from the same periods; a word no study reads stays 0. Average-line periods
# (52, 53, 54, 57, 64, 12) and the third average (72) switch those lines on.
resource 'GNRL' 3000
  i16 0                            # 0 not read
  i16 13 11 11 11 10 9 11          # 1 stochastics %K, 2 RSI, 3 KSI, 4 DMI, 5 rate of change, 6 MACD signal, 7 CCI
  i16 25 0 13                      # 8 KMI (the study keeps 25), 9 Williams A/D (not used), 10 Williams %R
  i16 150 20 10 0 2 9              # 11 regression width x100, 12 volume average, 13 Chaikin, 14 -, 15 force, 16 TRIX
  fill 20                          # 17-26
  i16 200 200 0                    # 27 volatility band width x100, 28 percent band width x100, 29 cycles: automatic
  fill 12                          # 30-35
  i16 14                           # 36 average true range
  fill 26                          # 37-49
  i16 3 3 9 9 9 12 26 9            # 50, 51 stochastics %D and slow %D, 52 RSI average, 53 KSI average,
                                   # 54 ROC average, 55, 56 MACD averages, 57 CCI average
  fill 8                           # 58-61
  i16 12 0 20                      # 62 TRIX signal, 63 -, 64 OBV average
  i16 0 1 1 1 1                    # 65 -, 66, 67 types of averages 2 and 3, 68 price field (close), 69 type of average 1
  i16 10 20 50                     # 70, 71, 72 periods of moving averages 1 to 3
  i16 4 8 12                       # 73, 74, 75 automatic lines: look-back of 20, 40 and 60 bars
  i16 10 1 20                      # 76 Keltner period, 77 its type, 78 Donchian period
  fill 42                          # 79-99
end
resource 'GNRL' 3050
  fill 24
end
resource 'GNRL' 3001
  like 'GNRL' 3000
end
resource 'GNRL' 3051
  fill 24
end
resource 'GNRL' 3002
  like 'GNRL' 3000
end
resource 'GNRL' 3052
  fill 24
end
resource 'GNRL' 3004
  like 'GNRL' 3000
end
resource 'GNRL' 3054
  fill 24
end
resource 'GNRL' 3005
  like 'GNRL' 3000
end
resource 'GNRL' 3055
  fill 24
end
resource 'GNRL' 3006
  like 'GNRL' 3000
end
resource 'GNRL' 3056
  fill 24
end
resource 'GNRL' 3007
  like 'GNRL' 3000
end
resource 'GNRL' 3057
  fill 24
end
resource 'GNRL' 3010
  like 'GNRL' 3000
end
resource 'GNRL' 3060
  fill 24
end
resource 'GNRL' 3100
  like 'GNRL' 3000
end
resource 'GNRL' 3150
  fill 24
end
resource 'GNRL' 3101
  like 'GNRL' 3000
end
resource 'GNRL' 3151
  fill 24
end
resource 'GNRL' 3102
  like 'GNRL' 3000
end
resource 'GNRL' 3152
  fill 24
end
resource 'GNRL' 3104
  like 'GNRL' 3000
end
resource 'GNRL' 3154
  fill 24
end
resource 'GNRL' 3105
  like 'GNRL' 3000
end
resource 'GNRL' 3155
  fill 24
end
resource 'GNRL' 3106
  like 'GNRL' 3000
end
resource 'GNRL' 3156
  fill 24
end
resource 'GNRL' 3107
  like 'GNRL' 3000
end
resource 'GNRL' 3157
  fill 24
end
resource 'GNRL' 3110
  like 'GNRL' 3000
end
resource 'GNRL' 3160
  fill 24
end
resource 'GNRL' 3200
  like 'GNRL' 3000
end
resource 'GNRL' 3250
  fill 24
end
resource 'GNRL' 3201
  like 'GNRL' 3000
end
resource 'GNRL' 3251
  fill 24
end
resource 'GNRL' 3202
  like 'GNRL' 3000
end
resource 'GNRL' 3252
  fill 24
end
resource 'GNRL' 3204
  like 'GNRL' 3000
end
resource 'GNRL' 3254
  fill 24
end
resource 'GNRL' 3205
  like 'GNRL' 3000
end
resource 'GNRL' 3255
  fill 24
end
resource 'GNRL' 3206
  like 'GNRL' 3000
end
resource 'GNRL' 3256
  fill 24
end
resource 'GNRL' 3207
  like 'GNRL' 3000
end
resource 'GNRL' 3257
  fill 24
end
resource 'GNRL' 3210
  like 'GNRL' 3000
end
resource 'GNRL' 3260
  fill 24
end
