# Factory settings blocks copied into new preferences files.

# Element colour sets, one palette entry per chart element (100 on the colour screen, 99 in
# black and white). The colour preferences own the real values; until they land every element
# draws in entry 0 (black) on the colour screen as on the black-and-white one. Start-up turns
# element 90 into entry 1 when it is 0.
resource 'GNRL' 2021
  fill 200
end

resource 'GNRL' 2022
  fill 198
end
