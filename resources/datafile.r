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
resource 'GNRL' 3000
  fill 200
end
resource 'GNRL' 3050
  fill 24
end
resource 'GNRL' 3001
  fill 200
end
resource 'GNRL' 3051
  fill 24
end
resource 'GNRL' 3002
  fill 200
end
resource 'GNRL' 3052
  fill 24
end
resource 'GNRL' 3004
  fill 200
end
resource 'GNRL' 3054
  fill 24
end
resource 'GNRL' 3005
  fill 200
end
resource 'GNRL' 3055
  fill 24
end
resource 'GNRL' 3006
  fill 200
end
resource 'GNRL' 3056
  fill 24
end
resource 'GNRL' 3007
  fill 200
end
resource 'GNRL' 3057
  fill 24
end
resource 'GNRL' 3010
  fill 200
end
resource 'GNRL' 3060
  fill 24
end
resource 'GNRL' 3100
  fill 200
end
resource 'GNRL' 3150
  fill 24
end
resource 'GNRL' 3101
  fill 200
end
resource 'GNRL' 3151
  fill 24
end
resource 'GNRL' 3102
  fill 200
end
resource 'GNRL' 3152
  fill 24
end
resource 'GNRL' 3104
  fill 200
end
resource 'GNRL' 3154
  fill 24
end
resource 'GNRL' 3105
  fill 200
end
resource 'GNRL' 3155
  fill 24
end
resource 'GNRL' 3106
  fill 200
end
resource 'GNRL' 3156
  fill 24
end
resource 'GNRL' 3107
  fill 200
end
resource 'GNRL' 3157
  fill 24
end
resource 'GNRL' 3110
  fill 200
end
resource 'GNRL' 3160
  fill 24
end
resource 'GNRL' 3200
  fill 200
end
resource 'GNRL' 3250
  fill 24
end
resource 'GNRL' 3201
  fill 200
end
resource 'GNRL' 3251
  fill 24
end
resource 'GNRL' 3202
  fill 200
end
resource 'GNRL' 3252
  fill 24
end
resource 'GNRL' 3204
  fill 200
end
resource 'GNRL' 3254
  fill 24
end
resource 'GNRL' 3205
  fill 200
end
resource 'GNRL' 3255
  fill 24
end
resource 'GNRL' 3206
  fill 200
end
resource 'GNRL' 3256
  fill 24
end
resource 'GNRL' 3207
  fill 200
end
resource 'GNRL' 3257
  fill 24
end
resource 'GNRL' 3210
  fill 200
end
resource 'GNRL' 3260
  fill 24
end
