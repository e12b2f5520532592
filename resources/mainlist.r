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
  # The name, in white: the pixels DejaVu Sans Bold at 40 pixels puts there (pen at 130, 78),
  # as rectangles, so that the splash needs no font of its own.
  hex 0031
  rect 48 142 49 152
  hex 0031
  rect 49 140 50 154
  hex 0031
  rect 50 138 51 156
  hex 0031
  rect 51 136 52 157
  hex 0031
  rect 52 135 53 158
  hex 0031
  rect 53 135 54 144
  hex 0031
  rect 53 149 54 159
  hex 0031
  rect 54 134 55 143
  hex 0031
  rect 54 151 55 160
  hex 0031
  rect 55 133 56 142
  hex 0031
  rect 55 152 56 160
  hex 0031
  rect 55 178 56 183
  hex 0031
  rect 55 198 56 203
  hex 0031
  rect 55 212 56 222
  hex 0031
  rect 55 267 56 275
  hex 0031
  rect 56 176 57 183
  hex 0031
  rect 56 196 57 203
  hex 0031
  rect 56 209 57 224
  hex 0031
  rect 56 232 57 239
  hex 0031
  rect 56 250 57 257
  hex 0031
  rect 56 264 57 277
  hex 0031
  rect 56 133 58 141
  hex 0031
  rect 56 153 58 161
  hex 0031
  rect 56 167 58 174
  hex 0031
  rect 57 175 58 183
  hex 0031
  rect 56 187 58 194
  hex 0031
  rect 57 195 58 203
  hex 0031
  rect 57 208 58 226
  hex 0031
  rect 57 263 58 278
  hex 0031
  rect 58 132 59 141
  hex 0031
  rect 58 153 59 162
  hex 0031
  rect 58 262 59 279
  hex 0031
  rect 58 167 60 183
  hex 0031
  rect 58 187 60 203
  hex 0031
  rect 58 208 60 227
  hex 0031
  rect 57 233 60 240
  hex 0031
  rect 57 249 60 256
  hex 0031
  rect 59 261 60 280
  hex 0031
  rect 60 167 61 177
  hex 0031
  rect 60 182 61 183
  hex 0031
  rect 60 187 61 197
  hex 0031
  rect 60 202 61 203
  hex 0031
  rect 60 208 61 212
  hex 0031
  rect 60 219 61 227
  hex 0031
  rect 60 260 61 269
  hex 0031
  rect 60 273 61 281
  hex 0031
  rect 61 167 62 176
  hex 0031
  rect 61 187 62 196
  hex 0031
  rect 61 208 62 209
  hex 0031
  rect 60 234 62 241
  hex 0031
  rect 60 248 62 255
  hex 0031
  rect 61 274 62 281
  hex 0031
  rect 61 221 63 228
  hex 0031
  rect 62 235 63 241
  hex 0031
  rect 62 248 63 254
  hex 0031
  rect 61 260 63 267
  hex 0031
  rect 62 167 64 175
  hex 0031
  rect 62 187 64 195
  hex 0031
  rect 63 212 64 228
  hex 0031
  rect 63 259 64 266
  hex 0031
  rect 62 275 64 282
  hex 0031
  rect 64 209 65 228
  hex 0031
  rect 63 235 65 242
  hex 0031
  rect 63 247 65 254
  hex 0031
  rect 65 208 66 228
  hex 0031
  rect 65 236 66 242
  hex 0031
  rect 65 247 66 253
  hex 0031
  rect 59 132 67 140
  hex 0031
  rect 59 154 67 162
  hex 0031
  rect 66 207 67 228
  hex 0031
  rect 66 236 67 243
  hex 0031
  rect 66 246 67 253
  hex 0031
  rect 67 132 68 141
  hex 0031
  rect 67 153 68 162
  hex 0031
  rect 67 207 68 215
  hex 0031
  rect 67 237 68 243
  hex 0031
  rect 67 246 68 252
  hex 0031
  rect 64 259 68 282
  hex 0031
  rect 68 133 70 141
  hex 0031
  rect 68 153 70 161
  hex 0031
  rect 67 221 70 228
  hex 0031
  rect 68 237 70 244
  hex 0031
  rect 68 245 70 252
  hex 0031
  rect 68 259 70 266
  hex 0031
  rect 70 133 71 142
  hex 0031
  rect 70 152 71 160
  hex 0031
  rect 70 238 71 244
  hex 0031
  rect 70 245 71 251
  hex 0031
  rect 70 280 71 281
  hex 0031
  rect 71 134 72 143
  hex 0031
  rect 71 151 72 160
  hex 0031
  rect 68 206 72 213
  hex 0031
  rect 70 220 72 228
  hex 0031
  rect 70 260 72 267
  hex 0031
  rect 71 278 72 281
  hex 0031
  rect 72 135 73 144
  hex 0031
  rect 72 150 73 159
  hex 0031
  rect 72 206 73 214
  hex 0031
  rect 72 218 73 228
  hex 0031
  rect 71 238 73 251
  hex 0031
  rect 72 260 73 269
  hex 0031
  rect 72 276 73 281
  hex 0031
  rect 73 135 74 158
  hex 0031
  rect 73 206 74 228
  hex 0031
  rect 73 261 74 281
  hex 0031
  rect 74 136 75 158
  hex 0031
  rect 74 207 75 228
  hex 0031
  rect 73 239 75 250
  hex 0031
  rect 74 262 75 281
  hex 0031
  rect 75 138 76 156
  hex 0031
  rect 75 208 76 220
  hex 0031
  rect 75 263 76 280
  hex 0031
  rect 76 139 77 155
  hex 0031
  rect 76 209 77 219
  hex 0031
  rect 76 264 77 278
  hex 0031
  rect 77 142 78 152
  hex 0031
  rect 64 167 78 174
  hex 0031
  rect 64 187 78 194
  hex 0031
  rect 77 211 78 217
  hex 0031
  rect 75 221 78 228
  hex 0031
  rect 75 240 78 249
  hex 0031
  rect 77 267 78 275
  hex 0031
  rect 48 287 78 294
  hex 001A
  u16 0xC000
  u16 0xD400
  u16 0xF000
  # "Markets, charts and quotes": DejaVu Sans at 12 pixels, pen at 118, 104, likewise.
  hex 0031
  rect 95 119 96 120
  hex 0031
  rect 95 126 96 127
  hex 0031
  rect 95 157 97 158
  hex 0031
  rect 95 205 97 206
  hex 0031
  rect 94 242 97 243
  hex 0031
  rect 95 273 97 274
  hex 0031
  rect 96 119 98 121
  hex 0031
  rect 96 125 98 127
  hex 0031
  rect 97 130 98 134
  hex 0031
  rect 97 137 98 138
  hex 0031
  rect 97 139 98 141
  hex 0031
  rect 97 146 98 147
  hex 0031
  rect 97 150 98 154
  hex 0031
  rect 97 156 98 160
  hex 0031
  rect 97 163 98 166
  hex 0031
  rect 97 178 98 181
  hex 0031
  rect 94 184 98 185
  hex 0031
  rect 97 186 98 189
  hex 0031
  rect 97 193 98 197
  hex 0031
  rect 97 200 98 201
  hex 0031
  rect 97 202 98 208
  hex 0031
  rect 97 211 98 214
  hex 0031
  rect 97 222 98 226
  hex 0031
  rect 97 229 98 230
  hex 0031
  rect 97 231 98 234
  hex 0031
  rect 97 238 98 243
  hex 0031
  rect 97 250 98 255
  hex 0031
  rect 97 266 98 270
  hex 0031
  rect 97 272 98 276
  hex 0031
  rect 97 279 98 283
  hex 0031
  rect 97 287 98 290
  hex 0031
  rect 98 129 99 130
  hex 0031
  rect 98 137 99 139
  hex 0031
  rect 98 145 99 146
  hex 0031
  rect 98 149 99 151
  hex 0031
  rect 98 153 99 155
  hex 0031
  rect 98 166 99 167
  hex 0031
  rect 98 177 99 179
  hex 0031
  rect 98 181 99 182
  hex 0031
  rect 98 184 99 186
  hex 0031
  rect 98 192 99 193
  hex 0031
  rect 98 200 99 202
  hex 0031
  rect 98 214 99 215
  hex 0031
  rect 98 221 99 222
  hex 0031
  rect 98 229 99 231
  hex 0031
  rect 98 237 99 239
  hex 0031
  rect 98 241 99 243
  hex 0031
  rect 98 249 99 251
  hex 0031
  rect 98 253 99 255
  hex 0031
  rect 98 265 99 267
  hex 0031
  rect 98 269 99 271
  hex 0031
  rect 98 278 99 280
  hex 0031
  rect 98 282 99 284
  hex 0031
  rect 98 290 99 291
  hex 0031
  rect 98 121 100 122
  hex 0031
  rect 98 124 100 125
  hex 0031
  rect 98 134 100 135
  hex 0031
  rect 94 142 100 143
  hex 0031
  rect 99 144 100 145
  hex 0031
  rect 99 149 100 150
  hex 0031
  rect 99 154 100 155
  hex 0031
  rect 98 162 100 163
  hex 0031
  rect 98 197 100 198
  hex 0031
  rect 98 210 100 211
  hex 0031
  rect 98 226 100 227
  hex 0031
  rect 99 278 100 279
  hex 0031
  rect 99 283 100 284
  hex 0031
  rect 98 286 100 287
  hex 0031
  rect 100 130 101 135
  hex 0031
  rect 100 142 101 144
  hex 0031
  rect 100 149 101 155
  hex 0031
  rect 100 163 101 166
  hex 0031
  rect 100 193 101 198
  hex 0031
  rect 100 211 101 214
  hex 0031
  rect 100 222 101 227
  hex 0031
  rect 100 278 101 284
  hex 0031
  rect 100 287 101 290
  hex 0031
  rect 100 122 102 124
  hex 0031
  rect 101 134 102 135
  hex 0031
  rect 101 144 102 145
  hex 0031
  rect 101 149 102 150
  hex 0031
  rect 99 177 102 178
  hex 0031
  rect 101 197 102 198
  hex 0031
  rect 101 226 102 227
  hex 0031
  rect 99 237 102 238
  hex 0031
  rect 99 242 102 243
  hex 0031
  rect 99 249 102 250
  hex 0031
  rect 99 254 102 255
  hex 0031
  rect 97 262 102 263
  hex 0031
  rect 99 265 102 266
  hex 0031
  rect 99 270 102 271
  hex 0031
  rect 101 278 102 279
  hex 0031
  rect 101 129 103 130
  hex 0031
  rect 102 133 103 135
  hex 0031
  rect 102 145 103 146
  hex 0031
  rect 102 149 103 151
  hex 0031
  rect 102 154 103 155
  hex 0031
  rect 98 157 103 158
  hex 0031
  rect 102 162 103 163
  hex 0031
  rect 101 166 103 167
  hex 0031
  rect 102 177 103 179
  hex 0031
  rect 102 181 103 182
  hex 0031
  rect 101 192 103 193
  hex 0031
  rect 102 196 103 198
  hex 0031
  rect 98 205 103 206
  hex 0031
  rect 102 210 103 211
  hex 0031
  rect 101 214 103 215
  hex 0031
  rect 101 221 103 222
  hex 0031
  rect 102 225 103 227
  hex 0031
  rect 102 237 103 239
  hex 0031
  rect 102 241 103 243
  hex 0031
  rect 102 249 103 251
  hex 0031
  rect 102 253 103 255
  hex 0031
  rect 97 257 103 258
  hex 0031
  rect 102 261 103 263
  hex 0031
  rect 102 265 103 267
  hex 0031
  rect 102 269 103 271
  hex 0031
  rect 98 273 103 274
  hex 0031
  rect 102 278 103 280
  hex 0031
  rect 102 283 103 284
  hex 0031
  rect 102 286 103 287
  hex 0031
  rect 101 290 103 291
  hex 0031
  rect 98 119 104 120
  hex 0031
  rect 98 126 104 127
  hex 0031
  rect 103 130 104 133
  hex 0031
  rect 103 134 104 135
  hex 0031
  rect 99 137 104 138
  hex 0031
  rect 101 142 104 143
  hex 0031
  rect 103 146 104 147
  hex 0031
  rect 103 150 104 154
  hex 0031
  rect 103 157 104 160
  hex 0031
  rect 103 163 104 166
  hex 0031
  rect 103 178 104 181
  hex 0031
  rect 99 184 104 185
  hex 0031
  rect 98 189 104 190
  hex 0031
  rect 103 193 104 196
  hex 0031
  rect 103 197 104 198
  hex 0031
  rect 99 200 104 201
  hex 0031
  rect 103 205 104 208
  hex 0031
  rect 103 211 104 214
  hex 0031
  rect 103 222 104 225
  hex 0031
  rect 103 226 104 227
  hex 0031
  rect 99 229 104 230
  hex 0031
  rect 98 234 104 235
  hex 0031
  rect 103 238 104 243
  hex 0031
  rect 103 250 104 255
  hex 0031
  rect 103 258 104 261
  hex 0031
  rect 103 262 104 263
  hex 0031
  rect 103 266 104 270
  hex 0031
  rect 103 273 104 276
  hex 0031
  rect 103 279 104 283
  hex 0031
  rect 103 287 104 290
  hex 0031
  rect 102 169 105 170
  hex 0031
  rect 104 254 107 255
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
