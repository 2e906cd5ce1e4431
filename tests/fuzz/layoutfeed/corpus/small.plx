f 100 200
f 300 400
o 0 0
d 10 20 R1 c0603 0 PN1 mc1-3 - s
d 10 7 U1_1 pad 90 PN2 mc1-4 U1 s
d 10 7 U1_2 pad 90 PN2 mc1-4 U1 s
