d 100 200 r5 c1 90 pn1 f1 t4 s1
d   300  400 c1  r1 0 pn1 f1 t4 s1
P 1 2
