# The splash picture, the short version the splash shows, and the main list's cursors.
# PICT 129 is a version 2 picture: 440 x 300, the program's name over a small bar chart.
resource 'PICT' 129 "Splash"
  i16 0
  rect 0 0 300 440
  hex 0011 02FF 0C00
  fill 24
  hex 001A
  u16 0x0E00
  u16 0x1C00
  u16 0x3600
  hex 0031
  rect 0 0 300 440
  hex 001A
  u16 0x2A00
  u16 0x4800
  u16 0x7800
  hex 0030
  rect 8 8 292 432
  hex 001A
  u16 0x2200
  u16 0x3A00
  u16 0x6000
  hex 0020
  point 150 40
  point 150 400
  hex 0020
  point 172 40
  point 172 400
  hex 0020
  point 194 40
  point 194 400
  hex 0020
  point 216 40
  point 216 400
  hex 0020
  point 238 40
  point 238 400
  hex 0020
  point 260 40
  point 260 400
  hex 0007
  point 2 2
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 188 52
  point 210 52
  hex 0020
  point 200 52
  point 200 57
  hex 0020
  point 206 47
  point 206 52
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 180 71
  point 209 71
  hex 0020
  point 195 71
  point 195 76
  hex 0020
  point 201 66
  point 201 71
  hex 001A
  u16 0xE000
  u16 0x4000
  u16 0x3800
  hex 0020
  point 187 90
  point 215 90
  hex 0020
  point 205 90
  point 205 95
  hex 0020
  point 211 85
  point 211 90
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 178 109
  point 204 109
  hex 0020
  point 190 109
  point 190 114
  hex 0020
  point 196 104
  point 196 109
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 170 128
  point 195 128
  hex 0020
  point 185 128
  point 185 133
  hex 0020
  point 191 123
  point 191 128
  hex 001A
  u16 0xE000
  u16 0x4000
  u16 0x3800
  hex 0020
  point 174 147
  point 206 147
  hex 0020
  point 192 147
  point 192 152
  hex 0020
  point 198 142
  point 198 147
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 166 166
  point 188 166
  hex 0020
  point 178 166
  point 178 171
  hex 0020
  point 184 161
  point 184 166
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 155 185
  point 184 185
  hex 0020
  point 170 185
  point 170 190
  hex 0020
  point 176 180
  point 176 185
  hex 001A
  u16 0xE000
  u16 0x4000
  u16 0x3800
  hex 0020
  point 158 204
  point 186 204
  hex 0020
  point 176 204
  point 176 209
  hex 0020
  point 182 199
  point 182 204
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 148 223
  point 174 223
  hex 0020
  point 160 223
  point 160 228
  hex 0020
  point 166 218
  point 166 223
  hex 001A
  u16 0xE000
  u16 0x4000
  u16 0x3800
  hex 0020
  point 150 242
  point 175 242
  hex 0020
  point 165 242
  point 165 247
  hex 0020
  point 171 237
  point 171 242
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 132 261
  point 164 261
  hex 0020
  point 150 261
  point 150 266
  hex 0020
  point 156 256
  point 156 261
  hex 001A
  u16 0xE000
  u16 0x4000
  u16 0x3800
  hex 0020
  point 143 280
  point 165 280
  hex 0020
  point 155 280
  point 155 285
  hex 0020
  point 161 275
  point 161 280
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 127 299
  point 156 299
  hex 0020
  point 142 299
  point 142 304
  hex 0020
  point 148 294
  point 148 299
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 120 318
  point 148 318
  hex 0020
  point 138 318
  point 138 323
  hex 0020
  point 144 313
  point 144 318
  hex 001A
  u16 0xE000
  u16 0x4000
  u16 0x3800
  hex 0020
  point 134 337
  point 160 337
  hex 0020
  point 146 337
  point 146 342
  hex 0020
  point 152 332
  point 152 337
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 115 356
  point 140 356
  hex 0020
  point 130 356
  point 130 361
  hex 0020
  point 136 351
  point 136 356
  hex 001A
  u16 0x3000
  u16 0xD000
  u16 0x6000
  hex 0020
  point 107 375
  point 139 375
  hex 0020
  point 125 375
  point 125 380
  hex 0020
  point 131 370
  point 131 375
  hex 0007
  point 1 1
  hex 001A
  u16 0xF000
  u16 0xC000
  u16 0x3000
  hex 0020
  point 198 52
  point 193 71
  hex 0020
  point 193 71
  point 203 90
  hex 0020
  point 203 90
  point 188 109
  hex 0020
  point 188 109
  point 183 128
  hex 0020
  point 183 128
  point 190 147
  hex 0020
  point 190 147
  point 176 166
  hex 0020
  point 176 166
  point 168 185
  hex 0020
  point 168 185
  point 174 204
  hex 0020
  point 174 204
  point 158 223
  hex 0020
  point 158 223
  point 163 242
  hex 0020
  point 163 242
  point 148 261
  hex 0020
  point 148 261
  point 153 280
  hex 0020
  point 153 280
  point 140 299
  hex 0020
  point 140 299
  point 136 318
  hex 0020
  point 136 318
  point 144 337
  hex 0020
  point 144 337
  point 128 356
  hex 0020
  point 128 356
  point 123 375
  hex 001A
  u16 0xFFFF
  u16 0xFFFF
  u16 0xFFFF
  hex 0003
  i16 21
  hex 000D
  i16 40
  hex 0004
  u8 1
  align 2
  hex 0028
  point 78 130
  u8 7
  text "Orravel"
  align 2
  hex 000D
  i16 12
  hex 0004
  u8 0
  align 2
  hex 001A
  u16 0xC000
  u16 0xD400
  u16 0xF000
  hex 0028
  point 104 118
  u8 26
  text "Markets, charts and quotes"
  align 2
  hex 00FF
end

# Short version at offset 6: shown under the splash picture.
resource 'vers' 1 "Version"
  u8 0x01
  u8 0x00
  u8 0x80
  u8 0x00
  i16 0
  pstring "1.0"
  pstring "1.0, Orravel"
end

resource 'CURS' 3001 "Column border" purgeable
  hex 0000 0000 0000 1428 1428 3C3C 7FFE FFFF 7FFE 3C3C 1428 1428 0000 0000 0000 0000
  hex 0000 0000 3E7C 3E7C 7FFE 7FFE FFFF FFFF FFFF 7FFE 7FFE 3E7C 3E7C 0000 0000 0000
  point 7 8
end

resource 'CURS' 2000 "Chart zone 0" purgeable
  hex 0100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 0100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2001 "Chart zone 1" purgeable
  hex 1100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 1100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2002 "Chart zone 2" purgeable
  hex 2100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 2100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2003 "Chart zone 3" purgeable
  hex 3100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 3100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2004 "Chart zone 4" purgeable
  hex 4100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 4100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2005 "Chart zone 5" purgeable
  hex 5100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 5100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2006 "Chart zone 6" purgeable
  hex 6100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 6100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2007 "Chart zone 7" purgeable
  hex 7100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 7100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2008 "Chart zone 8" purgeable
  hex 8100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 8100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2009 "Chart zone 9" purgeable
  hex 9100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 9100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2010 "Chart zone 10" purgeable
  hex A100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex A100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2011 "Chart zone 11" purgeable
  hex B100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex B100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2012 "Chart zone 12" purgeable
  hex C100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex C100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2013 "Chart zone 13" purgeable
  hex D100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex D100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2014 "Chart zone 14" purgeable
  hex E100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex E100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2015 "Chart zone 15" purgeable
  hex F100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex F100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 2016 "Chart zone 16" purgeable
  hex 0100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 0100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end
