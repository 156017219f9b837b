; A small 8051 program linked at 0x2000, with its own vector table there:
; the loader must redirect the chip's vectors to it.
	.org	0x2000
reset:	ljmp	main

	.org	0x200b
timer0:	cpl	p1.0
	reti

	.org	0x2023
serial:	clr	ri
	reti

	.org	0x2030
main:	mov	sp, #0x60
	mov	tmod, #0x01
	setb	et0
	setb	ea
	setb	tr0
loop:	sjmp	loop
