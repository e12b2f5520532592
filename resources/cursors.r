# Cursors the program sets by number: 1 the text I-beam, 2 the cross of the chart tools,
# 4 the watch of long tasks. 16 data rows, 16 mask rows (1 = drawn), then the hot spot (v h).

resource 'CURS' 1 "I-beam" purgeable
  hex 6C00 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 6C00 0000
  hex 6C00 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 1000 6C00 0000
  point 8 3
end

resource 'CURS' 2 "Cross" purgeable
  hex 0100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  hex 0100 0100 0100 0100 0100 0100 0100 FFFE 0100 0100 0100 0100 0100 0100 0100 0000
  point 7 7
end

resource 'CURS' 4 "Watch" purgeable
  hex 3F00 3F00 3F00 3F00 4080 8440 8440 8460 9C40 8040 4080 3F00 3F00 3F00 3F00 0000
  hex 3F00 3F00 3F00 3F00 7F80 FFC0 FFC0 FFE0 FFC0 FFC0 7F80 3F00 3F00 3F00 3F00 0000
  point 8 5
end
